#pragma once

#include <string>

// printf-style formatting into a string of whatever size the result needs, so a
// message that embeds a long token text is never cut or overrun.
std::string QX_FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
