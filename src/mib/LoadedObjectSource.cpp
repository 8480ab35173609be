// SPDX-License-Identifier: GPL-3.0-or-later
#include "mib/LoadedObjectSource.h"

#include "core/BerTypes.h"
#include "mib/LoadedValueText.h"

#include <algorithm>
#include <charconv>

namespace {

// Where the text of the first count arcs of a dotted OID ends.
size_t EndOfArcs(std::string_view oid, size_t count) {
    size_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        at = oid.find('.', at + (i == 0 ? 0 : 1));
        if (at == std::string_view::npos) return oid.size();
    }
    return at;
}

// The whole text must be the number: trailing characters, an empty text or a value outside T give
// nullopt, and so does a minus sign when T is unsigned.
template <typename T> std::optional<T> NumberOf(std::string_view text) {
    T number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

} // namespace

// Lays out the texts in catalog order, so a position in FStarts is also the object's position in
// the catalog. FTexts must not change afterwards, because the views handed out point into it.
TLoadedObjectSource::TLoadedObjectSource(std::shared_ptr<const TLoadedModules> modules)
    : FModules(std::move(modules)) {
    const auto& objects = FModules->Catalog().Objects;
    FStarts.reserve(objects.size() + 1);
    for (const TMibObject& object : objects) {
        FStarts.push_back(FTexts.size());
        FTexts.append(FModules->ModuleOf(object)).append(1, '|').append(object.Label);
    }
    // One more start marks the end of the last text, so DefinitionOf can read index + 1 for the
    // last object too.
    FStarts.push_back(FTexts.size());
}

std::string_view TLoadedObjectSource::DefinitionOf(size_t index) const {
    return std::string_view(FTexts).substr(FStarts[index], FStarts[index + 1] - FStarts[index]);
}

TListedParent TLoadedObjectSource::ParentOf(std::string_view oid) const {
    std::optional<std::vector<uint32_t>> arcs = ParseOidArcs(oid);
    if (!arcs || arcs->size() < 2) return {};
    arcs->pop_back(); // a proper prefix, as the built-in list names it
    const TLoadedModules::TMatch match = FModules->Find(*arcs);
    if (!match.Object) return {};
    // The match points into the catalog's vector, so its distance from the start is the index that
    // the texts share.
    const size_t index = static_cast<size_t>(match.Object - FModules->Catalog().Objects.data());
    return {DefinitionOf(index), EndOfArcs(oid, match.Depth)};
}

// Only a definition of the very OID counts here; a shorter match, which ParentOf would accept,
// gives an empty view.
std::string_view TLoadedObjectSource::DefinitionAt(std::string_view oid) const {
    const std::optional<std::vector<uint32_t>> arcs = ParseOidArcs(oid);
    if (!arcs) return {};
    const TLoadedModules::TMatch match = FModules->Find(*arcs);
    if (!match.Object || match.Depth != arcs->size()) return {};
    return DefinitionOf(static_cast<size_t>(match.Object - FModules->Catalog().Objects.data()));
}

std::optional<std::string> TLoadedObjectSource::OIDOf(std::string_view name) const {
    return FModules->Resolve(name);
}

// The descriptor is recognised by its address and not by its characters, so it must be a view this
// source handed out and not a copy of its text.
std::optional<std::string> TLoadedObjectSource::ValueText(std::string_view descriptor,
                                                          std::string_view value,
                                                          int32_t type) const {
    const auto offset = static_cast<size_t>(descriptor.data() - FTexts.data());
    if (descriptor.data() < FTexts.data() || offset >= FTexts.size()) return std::nullopt;
    // The first start past the offset belongs to the next object, so the one before it is wanted.
    // With starts 0, 10 and 25, offset 10 finds 25 at position 2 and gives object 1. As the offset
    // is below the closing start, there is always one to find.
    const auto next = std::ranges::upper_bound(FStarts, offset);
    const TMibObject& object = FModules->Catalog().Objects[static_cast<size_t>(next - FStarts.begin()) - 1];
    switch (type) {
    case TagInteger:
        if (const auto number = NumberOf<int64_t>(value)) return FormatLoadedInteger(object, type, *number);
        return std::nullopt;
    case TagCounter:
    case TagGauge:
    case TagTimeTicks:
    case TagCounter64:
        if (const auto number = NumberOf<uint64_t>(value)) return FormatLoadedUnsigned(object, type, *number);
        return std::nullopt;
    case TagOctetString: return FormatLoadedOctets(object, value);
    default: return std::nullopt;
    }
}

std::shared_ptr<const TObjectCatalog> CatalogWithModules(std::shared_ptr<const TLoadedModules> modules) {
    // The built-in list is made once, at the first call, and shared by every catalog made here.
    static const std::shared_ptr<const TObjectSource> builtIn =
        std::make_shared<const TBuiltInObjects>(BuildOIDList());
    std::vector<std::shared_ptr<const TObjectSource>> sources{builtIn};
    // With no modules, or none that hold objects, the catalog has the built-in list alone.
    if (modules && !modules->Empty())
        sources.push_back(std::make_shared<const TLoadedObjectSource>(std::move(modules)));
    return std::make_shared<const TObjectCatalog>(std::move(sources));
}
