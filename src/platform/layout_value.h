// The values a stored layout gives its properties.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace platform {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

using LayoutValue = std::variant<long long, bool, std::string, Rgb>;

} // namespace platform
