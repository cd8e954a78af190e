#pragma once

#include <cstdint>
#include <exception>
#include <string>

// The one exception type of the expression library and the debug messages.
// Catchers read the two fields; code 1 is the only code in use.
class AI_Exception : public std::exception {
public:
    AI_Exception(std::string message, int32_t code) : message(std::move(message)), code(code) {}

    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
    int32_t code;
};
