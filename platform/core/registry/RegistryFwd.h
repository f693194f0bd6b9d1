// Forward declarations of the registry's types, for headers that only name them (a type's
// `static void describe(TypeBuilder<T>&)`), so they need not pull in the builders' templates.
#pragma once

namespace platform {

class Registry;
struct TypeInfo;
template <class T>
class TypeBuilder;
template <class T>
class RecordBuilder;

}  // namespace platform
