#pragma once
// The BER routines' building blocks, reading and writing in place: the message
// codec parses and builds with them without any intermediate texts, and the
// text-returning routines of Asn1Util are thin wrappers around them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TBerItemKind {
    Missing,     // fewer than two octets left: nothing read, the position stays
    PastEnd,     // the content runs past the data: the position stays after the length
    Constructed, // entered: the position stays at the first content octet
    Primitive,   // the position is just after the content
};

struct TBerItemHeader {
    TBerItemKind Kind = TBerItemKind::Missing;
    int32_t Tag = 5; // what a missing item reports as its type
    size_t ContentStart = 0;
    size_t ContentLength = 0;
};

// Reads the tag and length octets of the item at position and moves the
// position as its kind says. A long-form length past the data raises ERangeError.
TBerItemHeader ReadBerItemHeader(size_t& position, std::string_view data);

// Appends the value text of an item already read by ReadBerItemHeader.
void AppendBerItemText(std::string& text, const TBerItemHeader& item, std::string_view data);

// Appends the dotted text of OBJECT IDENTIFIER content octets. A last octet
// with bit 0x80 set leaves its sub-identifier unfinished and raises ERangeError.
void AppendOidText(std::string& text, std::string_view octets);

// Raises ERangeError exactly when AppendOidText would, without building the text.
void CheckOidOctets(std::string_view octets);

void AppendBerItemHeader(std::string& out, int32_t tag, size_t contentLength);
void AppendBerLength(std::string& out, uint32_t length);
void AppendBerSigned(std::string& out, int32_t value); // -2147483648 raises ERangeError
void AppendBerUnsigned(std::string& out, int32_t value);
void AppendSubIdentifier(std::string& out, uint32_t subIdentifier);
void AppendOidBer(std::string& out, std::string_view oid);
void AppendIpBer(std::string& out, std::string_view ip);

// TakeOidArc on a view: the arc and its "." are removed from the front.
int32_t TakeOidArc(std::string_view& oid);
