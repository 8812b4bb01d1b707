// What the host's test guide controls show of the run that a guided element belongs to: the device
// under test and the element's place among the run's tests ("Test 3 of 7"; a sequence covers the
// tests inside it). The run engine fills the one shared instance (HostServiceInstances) while a run
// goes on, through a Scope; the toolbar reads it when a test is attached to it. Nothing of this
// crosses the host boundary: the plug-in's windows show it because they carry the host's toolbar.
//
// Elements are known by their identity (the IUnknown that QueryInterface answers), so that any of
// an element's interfaces finds its place.
#pragma once

#include "platform/automation/ComObject.h"

#include <QString>

#include <map>
#include <optional>

namespace workbench {

class GuideContext : public ComObject<GuideContext, IUnknown> {
public:
    struct Place {
        // The element's first and last test, from 1 (equal for a test).
        int first = 0;
        int last = 0;
        // The run's tests.
        int count = 0;
    };

    // Sets the context for the time of a run and clears it at the end.
    class Scope {
    public:
        Scope(QString device, std::map<IUnknown*, Place> places);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    const QString& device() const noexcept { return m_device; }
    std::optional<Place> placeOf(IUnknown* element) const;
    // The identity of `element`, null for null.
    static IUnknown* identityOf(IUnknown* element);

protected:
    ~GuideContext() override = default;

private:
    QString m_device;
    // By identity; the identities are not counted: the run holds its elements while it sets them.
    std::map<IUnknown*, Place> m_places;
};

} // namespace workbench
