// The configuration editor of a single test ("velmoVORN.XVORNTestConfiguration"): the settings
// tree of the NA and skip options and the lead nodes, which behave as one choice. The element
// setup dialog carries it; the configuration's CreateDialog gives it the configuration and fills
// its tree (ConfigurationEditor.h).
#pragma once

#include "velmoVORN/testdata/ConfigurationEditor.h"

class XVORNTestConfiguration : public ConfigurationEditor<XVORNTestConfiguration> {
public:
    static constexpr GUID class_id = make_guid("5E0B3C8A-91D4-4F67-B2A1-8C6D3E9F0A47");

    // Design geometry, twips.
    static constexpr int kTreeHeight = 1725;
    static constexpr int kDesignWidth = 3015;
    static constexpr int kDesignHeight = 240 + kTreeHeight;

    static PlugInControl create(QWidget* parent);

    XVORNTestConfiguration() = default;

protected:
    ~XVORNTestConfiguration() override = default;

private:
    friend class ConfigurationEditor<XVORNTestConfiguration>;
    void buildMore(ControlWidget*) {}
    // A lead node: the lead selection.
    void otherNodeChecked(QTreeWidgetItem* node);
    void lockMore(bool) {}
};
