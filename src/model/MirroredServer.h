#pragma once

#include "model/Configuration.h"

#include <cstdint>
#include <string>

namespace mq {

// The mirrored-server dialog (TFormMRX in KVmrx): the memory assigned to the I/O engine in MB.
inline constexpr FieldSpec kAssignedMemoryField{"EmrxIOmem", 2, 256, 1, "2", "2"};

struct MrxTexts {
    std::string totalKb;      // ETotalMRXmem, the sub-total handed to the calculator
    std::string startAddress; // IOStartAdr, the same memory in bytes
};

// The two texts derived from the assigned memory. A value typed outside 2..256 is taken at the
// nearest bound, the value the field turns into when it is left: the texts then show what the
// calculator will be handed, and the bytes always fit in 32 bits.
MrxTexts mrxTexts(std::int32_t assignedMB);

} // namespace mq
