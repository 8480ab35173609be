#include "mib/EnumText.h"

#include "core/TextInteger.h"

std::string EnumTextOrNumber(std::span<const TEnumText> texts, int32_t number) {
    auto it = std::lower_bound(texts.begin(), texts.end(), number,
                               [](const TEnumText& t, int32_t n) { return t.Number < n; });
    if (it != texts.end() && it->Number == number) return std::string(it->Text);
    return IntegerToText(number);
}
