// The script's addressable memory: numbered blocks of storage. This effect keeps all its
// state in named variables, so the store stays empty; it is still owned and cleared here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

class CRor2IzuMemory {
public:
    // Releases every block. The reset runs it before it clears the string table.
    void clearMemory() noexcept { memoryBlocks.clear(); }

protected:
    std::map<std::int32_t, std::unique_ptr<double[]>> memoryBlocks;
};
