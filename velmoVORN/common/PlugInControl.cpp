/*
 * Translates a widget's captions by handing its window handle to the language service; without a
 * widget or a service nothing is called, and a failed translation is ignored.
 */
#include "velmoVORN/common/PlugInControl.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/Errors.h"
#include "platform/windowing/WindowHandles.h"
#include "velmoVORN/common/RecordSupport.h"
#include "velmoVORN/host/HostClasses.h"

void translateCaptions(QWidget* widget)
{
    if (!widget) return;
    ComPtr<ILanguage> language = testdata::createHostObject<ILanguage>(CLSID_Language);
    if (!language) return;
    ignore_failure(language->TranslateControls(Bstr(testdata::LanguageSection).get(), windowing::handleOf(widget)));
}
