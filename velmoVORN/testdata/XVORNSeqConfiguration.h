// The configuration editor of a sequence or group container ("velmoVORN.XVORNSeqConfiguration"):
// the settings tree of the NA and skip options, and the list that chooses which values the
// group's service record receives (the value filter). The element setup dialog carries it; the
// configuration's CreateDialog gives it the configuration, selects the filter's entry and fills
// its tree (ConfigurationEditor.h).
#pragma once

#include "velmoVORN/testdata/ConfigurationEditor.h"

class QComboBox;

class XVORNSeqConfiguration : public ConfigurationEditor<XVORNSeqConfiguration> {
public:
    static constexpr GUID class_id = make_guid("A4C71E2D-3B95-4D08-8F6E-0D2B7C5A9E13");

    // Design geometry, twips.
    static constexpr int kTreeHeight = 1245;
    static constexpr int kDesignWidth = 3240 + 3000;
    static constexpr int kDesignHeight = 240 + kTreeHeight;

    static PlugInControl create(QWidget* parent);

    XVORNSeqConfiguration() = default;

    QComboBox* assignList() const noexcept;

protected:
    ~XVORNSeqConfiguration() override = default;

private:
    friend class ConfigurationEditor<XVORNSeqConfiguration>;
    void buildMore(ControlWidget* widget);
    // Nodes other than NA and skip change nothing.
    void otherNodeChecked(QTreeWidgetItem*) {}
    void lockMore(bool locked);
    // A list entry chosen, by the user or by the configuration: the value filter.
    void listClicked(int index);

    QPointer<QComboBox> cmbAssign;
};
