#pragma once
// The runtime the stand-in plays: its version (the scenario's runtime-version,
// else a current one), and whether it has an interface. Each interface came
// with a runtime; a runtime older than that answers E_NOINTERFACE for it, as
// fixed-version runtimes and machines that update late do.

#include <array>
#include <string>
#include <string_view>

namespace stand_in {

// "major.minor.build.patch".
std::wstring runtime_version();
// The four numbers of such a version; those missing are 0.
std::array<unsigned, 4> version_numbers(const wchar_t* version);
// Whether the runtime played answers QueryInterface for the interface `name`.
bool runtime_has(std::string_view name);

}  // namespace stand_in
