// CObject and CRuntimeClass: class identity, derivation tests and dynamic creation.
#include "fw/base/object.h"
#include "fw/base/exception.h"
#include <new>

// Class descriptors form a chain through m_pBaseClass that ends here, at a null base. IsKindOf
// walks it from the object's own descriptor, and the null creator makes CreateObject return null.
const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CObject);
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&)
{
}

CObject* CRuntimeClass::CreateObject() const
{
    if (m_pfnCreateObject == nullptr)
        return nullptr;
    try {
        return m_pfnCreateObject();
    } catch (CException* e) {
        e->Delete();
        TRACE("Warning: an exception while creating an object of class %s\n", m_lpszClassName);
    } catch (...) {
        TRACE("Warning: an exception while creating an object of class %s\n", m_lpszClassName);
    }
    return nullptr;
}

// Compares descriptor addresses, so a class counts as derived from itself and a null argument
// gives FALSE.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
        if (c == pBaseClass)
            return TRUE;
    }
    return FALSE;
}
