/*
 * Builds and copies tagged script arguments: m_uType says which union member holds the value, and
 * assignment copies just that member. The copy constructor starts as nil and then hands the work
 * to the assignment operator.
 */
#include "game/scriptvalue.h"

ScriptValue::ScriptValue() : m_uType(TYPE_NIL)
{
    m_Value.pszText = nullptr;
}

ScriptValue::ScriptValue(bool value) : m_uType(TYPE_BOOLEAN)
{
    m_Value.pszText = nullptr;
    m_Value.bBool = value ? 1 : 0;
}

ScriptValue::ScriptValue(float value) : m_uType(TYPE_NUMBER)
{
    m_Value.fNumber = value;
}

ScriptValue::ScriptValue(int value) : m_uType(TYPE_NUMBER)
{
    m_Value.fNumber = float(value);
}

ScriptValue::ScriptValue(const char* text) : m_uType(TYPE_STRING)
{
    m_Value.pszText = text;
}

ScriptValue::ScriptValue(const ScriptValue& other) : m_uType(TYPE_NIL)
{
    // Assignment from a nil value leaves the union alone, so this is what gives a copied nil its
    // null pointer.
    m_Value.pszText = nullptr;
    *this = other;
}

ScriptValue& ScriptValue::operator=(const ScriptValue& other)
{
    m_uType = other.m_uType;
    switch (m_uType)
    {
    case TYPE_BOOLEAN:
        m_Value.bBool = other.m_Value.bBool;
        break;
    case TYPE_NUMBER:
        m_Value.fNumber = other.m_Value.fNumber;
        break;
    case TYPE_STRING:
        m_Value.pszText = other.m_Value.pszText;
        break;
    default:
        break;
    }
    return *this;
}
