// The test or sequence a configuration belongs to, as the configuration asks it: its test type and
// whether it is a sequence.
#pragma once

#include "platform/automation/ComObject.h"
#include "velmoVORN/testdata/IRecordOwner.h"

class TypeOwner : public ComObject<TypeOwner, IRecordOwner> {
public:
    TypeOwner(LONG testId, bool sequence) : m_testId(testId), m_sequence(sequence) {}
    LONG ownerTestID() noexcept override { return m_testId; }
    bool ownerIsSequence() noexcept override { return m_sequence; }

protected:
    ~TypeOwner() override = default;

private:
    LONG m_testId;
    bool m_sequence;
};
