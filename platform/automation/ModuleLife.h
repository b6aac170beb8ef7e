#pragma once

#include <atomic>

namespace fk::com {

// Counts a module's live objects and server locks, so that the module can answer DllCanUnloadNow.
// A control module keeps one ModuleLife for its objects; the platform has its own (platform_module_life).
class ModuleLife {
public:
    void lock() { ++m_locks; }
    // An unmatched unlock (LockServer(FALSE) without a LockServer(TRUE)) is ignored: the count
    // never goes below zero, where DllCanUnloadNow could never answer S_OK again.
    void unlock() {
        long locks = m_locks.load();
        while (locks > 0 && !m_locks.compare_exchange_weak(locks, locks - 1)) {
        }
    }
    void object_created() { ++m_objects; }
    void object_destroyed() { --m_objects; }

    long locks() const { return m_locks.load(); }
    long objects() const { return m_objects.load(); }
    // True when no object is alive and no lock is held: the DllCanUnloadNow answer is S_OK.
    bool can_unload() const { return m_locks.load() == 0 && m_objects.load() == 0; }

private:
    std::atomic<long> m_locks{0};
    std::atomic<long> m_objects{0};
};

// The platform library's own counter (fonts, pictures, connection points...).
ModuleLife& platform_module_life();

} // namespace fk::com
