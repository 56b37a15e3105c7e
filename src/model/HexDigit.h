#pragma once

// Whether c is an ASCII decimal digit (never another script's digit).
constexpr bool isDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The value of an ASCII hexadecimal digit in either case, or -1.
constexpr int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
