// The vtable slot of an interface method, from its member pointer: the compiler keeps a
// virtual member's vtable offset there, plus one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <class Member>
int SlotOf(Member member)
{
    struct {
        uintptr_t ptr;
        ptrdiff_t adjust;
    } raw;
    static_assert(sizeof(raw) == sizeof(member), "a member pointer of the usual form");
    memcpy(&raw, &member, sizeof(raw));
    return int((raw.ptr - 1) / sizeof(void*));
}
