/*
 * Keeps a reference count beside a table of who took the references, and deletes the object when
 * the count reaches 0. Construction already counts one reference, recorded under id 0, which a
 * Release with a null owner matches. The table only informs; the count alone decides the lifetime.
 */
#include "engine/ecore/cunknown.h"

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"

#include <cinttypes>

namespace
{
uint16_t OwnerId(const void* owner)
{
    // Owners whose addresses agree in the low 16 bits share an id; Release then drops the first
    // such record.
    return uint16_t(uintptr_t(owner) & 0xFFFFu);
}
const int CREATOR_LINE = 13;
} // namespace

CUnknown::CUnknown() : m_Marker(MARKER), m_State(STATE_CREATED), m_RefCount(1), m_OwnerCount(1)
{
    m_Owners[0] = OwnerRecord{__FILE__, CREATOR_LINE, 0};
}

CUnknown::~CUnknown() {}

int CUnknown::AddRef(const char* file, int line, const void* owner)
{
    // Once the table is full, a reference still counts but leaves no record.
    if (m_OwnerCount < MAX_OWNERS)
        m_Owners[m_OwnerCount++] = OwnerRecord{file, int16_t(line), OwnerId(owner)};
    m_State = STATE_HELD;
    return ++m_RefCount;
}

int CUnknown::Release(const void* owner)
{
    uint16_t id = OwnerId(owner);
    for (uint32_t i = 0; i < m_OwnerCount; ++i)
        if (m_Owners[i].id == id)
        {
            // The last record fills the gap, so the table does not keep the order of acquisition.
            m_Owners[i] = m_Owners[--m_OwnerCount];
            break;
        }
    if (--m_RefCount == 0)
    {
        m_State = STATE_RELEASED;
        delete this;
        return 0;
    }
    return m_RefCount;
}

void CUnknown::DumpOwners() const
{
    CLog::Print("\t\tComObject: 0x%016" PRIXPTR ", RefCounter: 0x%02X, ComState: %i", uintptr_t(this), m_RefCount,
                m_State);
    for (uint32_t i = 0; i < m_OwnerCount; ++i)
        CLog::Print("\t\t\tOwner %i: %s ( %i )", int(i), m_Owners[i].file ? m_Owners[i].file : "", m_Owners[i].line);
}

void* CUnknown::operator new(size_t size, const char* file, int line) noexcept
{
    void* p = g_MemManager.Alloc(size, CMemManager::KIND_OBJECT, file, line);
    g_MemManager.MarkRefCounted(p);
    return p;
}

void CUnknown::operator delete(void* p) noexcept
{
    ::operator delete(p);
}

// The language calls this form when a constructor throws after the matching operator new.
void CUnknown::operator delete(void* p, const char* file, int line) noexcept
{
    ::operator delete(p, file, line);
}
