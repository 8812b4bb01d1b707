// A fixture for the plug-in object and its catalogue: template data in the (temporary) registry
// store, new plug-in objects, the reports that the workbench's error service received during the
// test, readers of the catalogue tree, and a check at the end of every test that no runtime object
// and no pending error information outlived it.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"
#include "velmoVORN/plugin/CVORNPlugin.h"
#include "workbench/services/errors/ErrorService.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

class PluginFixture : public testing::Test {
public:
    // A template of the given entries: "<Templates><TemplateData>" entries "</TemplateData></Templates>".
    static std::string templateOf(std::string_view entries);

protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the template data as the installation does; removes the plug-in's key first.
    static void installTemplate(std::string_view templateData);
    // Removes the plug-in's registry key with every value.
    static void removePlugInKey();
    static ComPtr<CVORNPlugin> newPlugin();
    // A plug-in initialised from the installed template data.
    static ComPtr<CVORNPlugin> initializedPlugin();
    static ComPtr<ITestContainer> catalogueOf(CVORNPlugin* plugin);

    // The reports received since the test began.
    std::vector<workbench::ErrorService::Report> newReports() const;

    // Readers; 0, "" or null when the call fails.
    static LONG countOf(ITestContainer* container);
    static ComPtr<ITestElement> itemOf(ITestContainer* container, LONG index);
    static LONG idOf(ITestElement* element);
    static LONG testIdOf(ITestElement* element);
    static std::u16string nameOf(ITestElement* element);
    static std::u16string typeOf(ITestElement* element);
    static std::u16string parameterOf(ITestElement* element);
    static std::u16string unitOf(ITestElement* element);
    static ComPtr<ITestElement> parentOf(ITestElement* element);
    // The tree below container as "id(child id, ...)" texts: "100(210,410),610".
    static std::string shapeOf(ITestContainer* container);

private:
    static ComPtr<workbench::ErrorService> errorService();

    // The last report before the test began (reports stay in place until they fall off the front).
    const workbench::ErrorService::Report* m_lastReportBefore = nullptr;
    long m_liveAtStart = 0;
};
