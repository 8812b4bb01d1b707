// A table of an interface's operations with the slot numbers they must have: the number after the
// seven slots of IUnknown and IDispatch, so that operation N sits in vtable slot 7 + N.
#pragma once

#include "VtableSlot.h"

#include <cstddef>
#include <initializer_list>

inline constexpr std::size_t kDispatchSlots = 7;

struct SlotRow {
    const char* name;
    std::size_t slot;        // where the operation is
    bool isVirtual;
    std::ptrdiff_t adjustment;
    std::size_t number;      // its number after IDispatch's slots
};

template <class M>
SlotRow slot_row(const char* name, M member, std::size_t number)
{
    return {name, vtable_slot(member), is_virtual_member(member), member_function_words(member).adj, number};
}

// Checks every row, each under its own trace.
void expect_slots(std::initializer_list<SlotRow> rows);
