// The host's language service (ILanguage, a global service) over a LanguageCatalog.
//
// GetText answers the text of a key (see LanguageCatalog). The argument list is a variant holding a
// one-dimensional array of variants or texts; null, VT_EMPTY or an omitted argument is an empty
// list, and a single value that is no array counts as a list of one. Numbers become their invariant
// text ("12.5"), Booleans "True" and "False". An argument without text (null, an object) or an
// array of more dimensions fails with DISP_E_TYPEMISMATCH.
//
// TranslateControls translates, in place, the key captions of the widget whose window handle it
// is given and of all its children.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/host/HostServices.h"
#include "workbench/services/language/LanguageCatalog.h"

#include <QString>
#include <QStringList>

namespace workbench {

class Language : public ComObject<Language, ILanguage> {
public:
    static constexpr GUID class_id = make_guid("0D74F14D-BB44-4436-A26B-35AE7B2ABE6C");

    // The current language (LanguageCatalog::current()): the global service's form.
    Language() : Language(LanguageCatalog::current()) {}
    explicit Language(LanguageCatalog catalog) : catalog_(std::move(catalog)) {}

    HRESULT STDMETHODCALLTYPE GetText(BSTR sSection, BSTR sKey, VARIANT* avArgs, BSTR* pVal) override;
    HRESULT STDMETHODCALLTYPE TranslateControls(BSTR sSection, LONG hWndControls) override;

    const LanguageCatalog& catalog() const noexcept { return catalog_; }

    // The texts of an argument list as GetText takes it.
    static HRESULT argumentTexts(const VARIANT* avArgs, QStringList& out);
    static QString toQString(BSTR text);
    // A new string for an out-parameter (throws std::bad_alloc).
    static BSTR newBstr(const QString& text);

protected:
    ~Language() override = default;

private:
    LanguageCatalog catalog_;
};

} // namespace workbench
