// Small helpers on automation strings that several folders of the plug-in use.
#pragma once

#include <string>
#include <string_view>

namespace plain_text {

// text in double quotes, as the plug-in's causes name what the tester sent.
inline std::u16string quoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

} // namespace plain_text
