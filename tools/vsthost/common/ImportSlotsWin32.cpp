/*
 * Reads a loaded module's import table in place, as the loader left it in memory. Each import
 * descriptor pairs a name list with the slot list the loader filled with addresses, and the two
 * lists are walked in step, so the same index gives a function's name and its slot. Imports by
 * ordinal, and descriptors without a name list, are skipped. moduleOf looks a module up by an
 * address inside it without adding a reference, so there is nothing to release. replaceImport
 * makes the slot's page writable for one write, then puts the old protection back.
 */
#include "tools/vsthost/common/ImportSlots.h"

namespace vsthost {

HMODULE moduleOf(const void* code) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(code), &module)) {
        return nullptr;
    }
    return module;
}

void forEachImport(HMODULE module,
                   const std::function<void(const char* function, void** slot)>& visit) {
    if (module == nullptr) {
        return;
    }
    auto* base = reinterpret_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) {
        return;
    }
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        if (library->OriginalFirstThunk == 0) {
            continue; // no names beside the addresses
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            visit(reinterpret_cast<const char*>(byName->Name),
                  reinterpret_cast<void**>(&slots->u1.Function));
        }
    }
}

bool replaceImport(void** slot, void* replacement) {
    DWORD protection = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) {
        return false;
    }
    *slot = replacement;
    VirtualProtect(slot, sizeof *slot, protection, &protection);
    return true;
}

} // namespace vsthost
