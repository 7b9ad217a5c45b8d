#pragma once
// The engine's associative container: a chained hash table keyed by C strings that it does not
// copy (keys must outlive their entries). The bucket is the CRC-32 of the key masked to N.
// Beside the buckets a bitmap marks the non-empty ones, so that walks skip the empty ones
// without reading them (the sound thread walks its table every millisecond).

#include "engine/ecore/clog.h"
#include "engine/ecore/cmemmanager.h"
#include "engine/ecore/crc32.h"
#include "engine/ecore/strutils.h"

#include <new>

template <class V, int N> class TStringHash
{
    static_assert(N > 0 && (N & (N - 1)) == 0, "bucket count must be a power of two");

public:
    struct Node
    {
        const char* key;
        V value;
        Node* next;
        Node* prev;
    };

    TStringHash() = default;
    ~TStringHash() { Clear(); }
    TStringHash(const TStringHash&) = delete;
    TStringHash& operator=(const TStringHash&) = delete;

    static int Index(const char* key) { return int(Crc32(key, uint32_t(StrLen(key)), 0) & uint32_t(N - 1)); }

    void Add(const char* key, const V& value)
    {
        int b = Index(key);
        Node* tail = m_pBuckets[b];
        if (tail)
        {
            if (StrCompare(tail->key, key) == 0)
                return;
            int depth = 0;
            while (tail->next)
            {
                tail = tail->next;
                ++depth;
                if (StrCompare(tail->key, key) == 0)
                    return;
            }
            if (depth > m_MissLevel)
            {
                if (depth > 1)
                    CLog::Print(
                        "TStringHash::Add(): performance warning - miss level %i in hash of size: %i on key: "
                        "'%s' ( idx: 0x%04X )",
                        depth, N, key, b);
                m_MissLevel = depth;
            }
        }

        void* mem = ZONE_ALLOC(sizeof(Node));
        if (!mem)
        {
            CLog::Print("%s: failed to add key '%s'", "TStringHash::Add", key);
            return;
        }
        Node* node = new (mem) Node{key, value, nullptr, tail};
        if (tail)
            tail->next = node;
        else
        {
            m_pBuckets[b] = node;
            m_Occupied[b / 64] |= uint64_t(1) << (b % 64);
        }
    }

    V* Find(const char* key)
    {
        Node* node = FindNode(key);
        return node ? &node->value : nullptr;
    }

    Node* FindNode(const char* key)
    {
        for (Node* node = m_pBuckets[Index(key)]; node; node = node->next)
            if (StrCompare(node->key, key) == 0)
                return node;
        return nullptr;
    }

    void Remove(const char* key)
    {
        if (Node* node = FindNode(key))
            RemoveNode(node);
    }

    void RemoveNode(Node* node)
    {
        if (!node)
            return;
        if (node->prev)
            node->prev->next = node->next;
        else
        {
            const int b = Index(node->key);
            m_pBuckets[b] = node->next;
            if (!node->next)
                m_Occupied[b / 64] &= ~(uint64_t(1) << (b % 64));
        }
        if (node->next)
            node->next->prev = node->prev;
        node->~Node();
        ZONE_FREE(node);
    }

    // Iteration: buckets ascending, each chain from its tail to its head (newest first).
    Node* First(int start = 0)
    {
        const int b = NextOccupied(start);
        return b < N ? Tail(m_pBuckets[b]) : nullptr;
    }

    Node* Next(Node* node)
    {
        if (node->prev)
            return node->prev;
        return First(Index(node->key) + 1);
    }

    // Visits every node in the order of First and Next without hashing a key, for walks that
    // run often. visit must not remove nodes.
    template <class F> void ForEach(F&& visit)
    {
        for (int b = NextOccupied(0); b < N; b = NextOccupied(b + 1))
            for (Node* node = Tail(m_pBuckets[b]); node; node = node->prev)
                visit(node);
    }

    void Clear()
    {
        for (int b = 0; b < N; ++b)
        {
            Node* node = m_pBuckets[b];
            while (node)
            {
                Node* next = node->next;
                node->~Node();
                ZONE_FREE(node);
                node = next;
            }
            m_pBuckets[b] = nullptr;
        }
        for (uint64_t& word : m_Occupied)
            word = 0;
    }

    int GetMissLevel() const { return m_MissLevel; }

private:
    static const int WORDS = (N + 63) / 64;

    // The first non-empty bucket at or above start, or N.
    int NextOccupied(int start) const
    {
        if (start < 0)
            start = 0;
        for (int w = start / 64; w < WORDS; ++w)
        {
            uint64_t bits = m_Occupied[w];
            if (w == start / 64)
                bits &= ~uint64_t(0) << (start % 64);
            if (bits)
            {
                const int b = w * 64 + __builtin_ctzll(bits);
                return b < N ? b : N;
            }
        }
        return N;
    }

    static Node* Tail(Node* node)
    {
        while (node->next)
            node = node->next;
        return node;
    }

    Node* m_pBuckets[N] = {};
    uint64_t m_Occupied[WORDS] = {};
    int m_MissLevel = 0;
};
