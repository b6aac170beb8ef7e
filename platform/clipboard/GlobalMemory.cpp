/*
 * Implements HGLOBAL blocks as zero-filled byte vectors in a mutex-guarded handle table, each with
 * a lock count. GlobalAlloc ignores its flags and always zero-fills; GlobalLock returns the
 * vector's bytes and counts up, GlobalUnlock counts down, and GlobalFree removes the block
 * whatever its lock count. live_global_blocks reports the table size for leak checks.
 */
#include "platform/clipboard/GlobalMemory.h"

#include "platform/core/HandleTable.h"

#include <mutex>
#include <vector>

namespace fk::win {
namespace {

struct Block {
    std::vector<std::uint8_t> bytes;
    int locks = 0;
};

// Requests above 2^31 bytes return null.
constexpr SIZE_T max_block = SIZE_T(1) << 31;

struct Blocks {
    std::mutex mutex;
    // Memory handles carry their own kind, so they are never mistaken for graphics handles.
    core::HandleTable<Block> table{core::HandleKind::Memory};
};

Blocks& blocks() {
    static Blocks instance;
    return instance;
}

// Takes no lock itself; each caller holds the mutex around it.
Block* find(HGLOBAL memory) {
    return blocks().table.get(handle_value(memory));
}

} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
    if (bytes > max_block) return nullptr;
    Block block;
    block.bytes.reserve(bytes ? bytes : 1); // a zero-sized block still has an address to lock
    block.bytes.resize(bytes, 0);
    std::lock_guard lock(blocks().mutex);
    return handle_cast<HGLOBAL>(blocks().table.insert(std::move(block)));
}

HGLOBAL GlobalFree(HGLOBAL memory) {
    std::lock_guard lock(blocks().mutex);
    // An unknown or already freed handle is returned to signal failure, as the header states.
    if (!blocks().table.remove(handle_value(memory))) return memory;
    return nullptr;
}

void* GlobalLock(HGLOBAL memory) {
    std::lock_guard lock(blocks().mutex);
    Block* block = find(memory);
    if (!block) return nullptr;
    ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
    std::lock_guard lock(blocks().mutex);
    Block* block = find(memory);
    if (!block || block->locks == 0) return FALSE;
    --block->locks;
    // TRUE means other locks remain; unlocking a block with no locks returns FALSE and changes
    // nothing.
    return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL memory) {
    std::lock_guard lock(blocks().mutex);
    Block* block = find(memory);
    return block ? block->bytes.size() : 0;
}

} // namespace fk::win

namespace fk::gdi {

int live_global_blocks() {
    std::lock_guard lock(win::blocks().mutex);
    return int(win::blocks().table.size());
}

} // namespace fk::gdi
