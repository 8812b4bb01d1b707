#include "velmoVORN/testdata/XVORNSeqConfiguration.h"

#include "platform/windowing/Twips.h"
#include "velmoVORN/common/ControlWidget.h"
#include "velmoVORN/common/RecordSupport.h"

#include <QComboBox>
#include <QLabel>

namespace {

// The list entries, in the order of their index (value filter code = index + 1).
constexpr std::u16string_view assign_entries[] = {
    u"20702::No values",
    u"20703::All values",
    u"20704::Maximum value",
    u"20705::Minimum value",
};

} // namespace

PlugInControl XVORNSeqConfiguration::create(QWidget* parent)
{
    return createEditor(parent, "XVORNSeqConfiguration");
}

void XVORNSeqConfiguration::buildMore(ControlWidget* widget)
{
    auto* caption = new QLabel(QStringLiteral("20701::Value assigned to group container:"), widget);
    caption->setObjectName(QStringLiteral("lblAssign"));
    caption->setGeometry(windowing::twipsRect(3240, 0, 3000, 195, widget));
    addControl(caption);

    auto* list = new QComboBox(widget);
    list->setObjectName(QStringLiteral("cmbAssign"));
    list->setGeometry(windowing::twipsRect(3240, 240, 2655, 315, widget));
    for (std::u16string_view entry : assign_entries)
        list->addItem(QString::fromStdU16String(testdata::languageText(entry)));
    // No entry is chosen until the configuration chooses one, so that its choice always acts as a
    // list click, also of the first entry.
    list->setCurrentIndex(-1);
    addControl(list);
    cmbAssign = list;

    QObject::connect(list, &QComboBox::currentIndexChanged, list, [this](int index) { listClicked(index); });
}

void XVORNSeqConfiguration::listClicked(int index)
{
    if (CVORNTestConfiguration* configuration = owner())
        configuration->SetValueFilter(index < 0 ? CVORNTestConfiguration::FilterUnset : index + 1);
}

void XVORNSeqConfiguration::lockMore(bool locked)
{
    // A locked list offers no choice.
    if (cmbAssign) cmbAssign->setEnabled(!locked);
}

QComboBox* XVORNSeqConfiguration::assignList() const noexcept
{
    return cmbAssign.data();
}
