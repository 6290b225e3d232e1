#pragma once

#include "model/Configuration.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mq {

// The directory services dialog (TFormTDS in KVtds): its two object counts and its total.
inline constexpr FieldSpec kUserObjectsField{"EuserObj", 0, 1000000, 100, "0", "0"};
inline constexpr FieldSpec kOtherObjectsField{"EotherObj", 0, 1000000, 100, "0", "0"};

// The total of no objects: 1.75 MB of base memory.
inline constexpr std::string_view kEmptyDirectoryTotal = "1792";

// The total on "Ok": (objects x 0.008 + 1.75) x 1024 kb as a figure text with no decimals.
// The counts are added in 64 bits: a count typed far beyond its range is still read while its
// field has the focus, and a 32-bit sum would wrap into a negative total.
std::string tdsTotalText(std::int32_t userObjects, std::int32_t otherObjects);

} // namespace mq
