#pragma once
// The small header a game class's own header includes: the component base, handles, events,
// and the names of the registry's templates, enough to declare
//
//   static void reflect(ClassBuilder<GamePlayManager>& c);
//
// and to name enum values (EnumNames) or a field type of its own (FieldTraits). The class's
// source file includes platform/scene/registry.h, which defines them.

#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace triform {

/// Declares a class's fields, methods, static fields and events; see registry.h.
template <class T>
class ClassBuilder;

/// Names for the values of an enum used as a field or a method argument. Specialise:
///   template <> struct EnumNames<Side> { static constexpr std::pair<const char*, Side> values[] =
///       {{"left", Side::left}, {"right", Side::right}}; };
template <class E>
struct EnumNames;

/// Type-erased operations on one field type; see registry.h.
struct FieldOps;

/// ops() for each supported field type; see registry.h and registry.cpp.
template <class T, class = void>
struct FieldTraits;

}  // namespace triform
