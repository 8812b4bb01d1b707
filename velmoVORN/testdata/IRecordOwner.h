// The test or sequence that a configuration or limit data belongs to, as those records and the
// result data ask it. Tests and sequences implement it beside ITestElement (and IVORNTest), so
// that a record reaches it from either side: through its owner link, or by a QueryInterface for
// this identity on an element handed in.
//
// The owner link of a configuration or limit data is a plain pointer that holds no reference:
// the owner owns its records, not the other way round. An owner clears the links of its records
// (SetOwner(nullptr)) before it goes away.
#pragma once

#include "platform/automation/Interfaces.h"

struct IRecordOwner : IUnknown {
    static constexpr IID iid = make_guid("6BF79CBF-DE99-4393-B738-5C2197625F07");

    // The host's test type identifier (ITestElement TestID); 0 when it cannot be had.
    virtual LONG ownerTestID() noexcept = 0;
    // True for a sequence or group container, false for a single test.
    virtual bool ownerIsSequence() noexcept = 0;

protected:
    ~IRecordOwner() = default;
};
