// Where a virtual member function sits in its class's vtable, read from the pointer to member.
// On the Itanium C++ ABI (g++ and clang on x86_64) a pointer to a virtual member function holds
// the vtable byte offset plus one in its first word and the this-adjustment in its second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct MemberFunctionWords {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
};

template <class M>
MemberFunctionWords member_function_words(M member)
{
    static_assert(sizeof(M) == sizeof(MemberFunctionWords), "not an Itanium pointer to member function");
    MemberFunctionWords words{};
    std::memcpy(&words, &member, sizeof words);
    return words;
}

// Odd first word: a virtual function; an even one is the address of a non-virtual function.
template <class M>
bool is_virtual_member(M member)
{
    return (member_function_words(member).ptr & 1u) != 0;
}

template <class M>
std::size_t vtable_slot(M member)
{
    return (member_function_words(member).ptr - 1) / sizeof(void*);
}
