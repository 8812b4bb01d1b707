#include "velmoVORN/testdata/XVORNTestConfiguration.h"

#include <QTreeWidget>

namespace {

// The lead bit of a lead node's key; 0 for any other key.
LONG leadBit(const std::u16string& key)
{
    for (const CVORNTestConfiguration::OptionNode& option : CVORNTestConfiguration::option_nodes)
        if (option.key == key && option.bit >= CVORNTestConfiguration::Lead1) return option.bit;
    return 0;
}

} // namespace

PlugInControl XVORNTestConfiguration::create(QWidget* parent)
{
    return createEditor(parent, "XVORNTestConfiguration");
}

void XVORNTestConfiguration::otherNodeChecked(QTreeWidgetItem* clicked)
{
    CVORNTestConfiguration* configuration = owner();
    if (!configuration) return;
    // The lead nodes are one choice: the clicked one is checked (also when the click unchecked
    // it) and the one checked before is unchecked.
    QTreeWidgetItem* old = node(configuration->LeadKey());
    changeChecks([&] {
        clicked->setCheckState(0, Qt::Checked);
        if (old && old != clicked) old->setCheckState(0, Qt::Unchecked);
    });
    const std::u16string clickedKey = nodeKey(clicked);
    LONG options = configuration->Options() | leadBit(clickedKey);
    if (old) {
        const LONG oldBit = leadBit(nodeKey(old));
        options = old->checkState(0) == Qt::Checked ? (options | oldBit) : (options & ~oldBit);
    }
    configuration->SetOptions(options);
    configuration->SetLeadKey(clickedKey);
}
