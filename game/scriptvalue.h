/*
 * Carries one nil, boolean, number or string to a script call as a type tag plus a union. The
 * getters don't check the tag, so call GetType first and read the matching member. Text must
 * outlive the value and its copies, which share the pointer.
 */
#pragma once
// One plain argument of a script call. A string value points at text it does not own.

#include <cstdint>

class ScriptValue
{
public:
    enum : uint32_t
    {
        TYPE_NIL = 0,
        TYPE_BOOLEAN = 1,
        TYPE_NUMBER = 2,
        TYPE_STRING = 3,
    };

    ScriptValue();
    explicit ScriptValue(bool value);
    explicit ScriptValue(float value);
    explicit ScriptValue(int value);
    explicit ScriptValue(const char* text);
    ScriptValue(const ScriptValue& other);
    ScriptValue& operator=(const ScriptValue& other);

    uint32_t GetType() const { return m_uType; }
    bool GetBool() const { return m_Value.bBool != 0; }
    uint8_t GetBoolByte() const { return m_Value.bBool; }
    float GetNumber() const { return m_Value.fNumber; }
    const char* GetString() const { return m_Value.pszText; }

private:
    uint32_t m_uType;
    union
    {
        uint8_t bBool;
        float fNumber;
        const char* pszText;
    } m_Value;
};
