// The number of live runtime objects in the process, so that tests can prove nothing leaked.
// Pending error information is such an object too: drop it (automation::clearErrorInfo) first.
#pragma once

class ComObjectCounter {
public:
    static long live() noexcept;

private:
    template <class, class...>
    friend class ComObject;
    static void created() noexcept;
    static void destroyed() noexcept;
};
