// Run-time classes, dynamic creation and the framework's exceptions.
#include <afx.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks run-time class data, creation by class and the exceptions thrown as pointers. The small
// shape hierarchy has one class without dynamic creation, one with it and one whose constructor
// throws, so each outcome of CreateObject is covered. Constructors and destructors of the base
// keep this count, which shows whether a failed creation left a base part behind. A handler that
// catches an exception by pointer calls Delete once it has finished reading it.
int g_liveShapes = 0;

class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
public:
    CShape() { ++g_liveShapes; }
    ~CShape() override { --g_liveShapes; }
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    // The initial value proves that CreateObject ran the constructor and did not just supply
    // memory.
    int m_radius = 7;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CBrokenShape : public CShape {
    DECLARE_DYNCREATE(CBrokenShape)
public:
    // The CShape part is complete when this throws, so the count goes to 1 and unwinding brings it
    // back to 0.
    CBrokenShape() { AfxThrowNotSupportedException(); }
};
IMPLEMENT_DYNCREATE(CBrokenShape, CShape)

TEST(RuntimeClass, NamesSizesAndDerivation)
{
    const CRuntimeClass* circle = RUNTIME_CLASS(CCircle);
    EXPECT_STREQ(circle->m_lpszClassName, "CCircle");
    EXPECT_EQ(circle->m_nObjectSize, static_cast<int>(sizeof(CCircle)));
    EXPECT_EQ(circle->m_pBaseClass, RUNTIME_CLASS(CShape));
    EXPECT_TRUE(circle->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    // A class counts as derived from itself.
    EXPECT_TRUE(circle->IsDerivedFrom(circle));
    EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(circle));
    EXPECT_FALSE(circle->IsDerivedFrom(RUNTIME_CLASS(CException)));

    CCircle c;
    CObject* object = &c;
    EXPECT_EQ(object->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_FALSE(object->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    EXPECT_EQ(DYNAMIC_DOWNCAST(CShape, object), &c);
    // An unrelated class gives null, not an exception.
    EXPECT_EQ(DYNAMIC_DOWNCAST(CException, object), nullptr);
}

TEST(RuntimeClass, DynamicCreation)
{
    CObject* made = RUNTIME_CLASS(CCircle)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
    EXPECT_EQ(static_cast<CCircle*>(made)->m_radius, 7);
    EXPECT_EQ(g_liveShapes, 1);
    delete made;
    EXPECT_EQ(g_liveShapes, 0);
    // CShape has only DYNAMIC, so there is no way to create it by class and the result is null.
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
    // The exception from the constructor does not reach the caller; it is turned into a null
    // result.
    EXPECT_EQ(RUNTIME_CLASS(CBrokenShape)->CreateObject(), nullptr);
    EXPECT_EQ(g_liveShapes, 0);
}

TEST(Exceptions, ThrownAsPointersWithTheirData)
{
    try {
        AfxThrowOleException(E_ACCESSDENIED);
    } catch (CException* e) {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(COleException)));
        EXPECT_EQ(static_cast<COleException*>(e)->m_sc, E_ACCESSDENIED);
        // Process turns an exception into a status code; for an OLE exception that is the code it
        // carries.
        EXPECT_EQ(COleException::Process(e), E_ACCESSDENIED);
        char text[256];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof(text)));
        EXPECT_GT(strlen(text), 0u);
        e->Delete();
    }
    try {
        AfxThrowFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, "x.txt");
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e->m_lOsError, ERROR_FILE_NOT_FOUND);
        EXPECT_STREQ(e->m_strFileName, "x.txt");
        // The buffer is too small on purpose: the message must be cut to three characters plus the
        // terminator.
        char text[4];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof(text)));
        EXPECT_EQ(strlen(text), 3u);
        e->Delete();
    }
    // The helpers take no arguments, so one table of function pointers covers them, with the class
    // and status code expected from each.
    struct Case {
        void(AFXAPI* raise)();
        const CRuntimeClass* kind;
        SCODE sc;
    } cases[] = {
        {AfxThrowMemoryException, RUNTIME_CLASS(CMemoryException), E_OUTOFMEMORY},
        {AfxThrowNotSupportedException, RUNTIME_CLASS(CNotSupportedException), E_NOTIMPL},
        {AfxThrowInvalidArgException, RUNTIME_CLASS(CInvalidArgException), E_INVALIDARG},
        {AfxThrowUserException, RUNTIME_CLASS(CUserException), E_UNEXPECTED},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
        } catch (CException* e) {
            EXPECT_TRUE(e->IsKindOf(c.kind)) << c.kind->m_lpszClassName;
            EXPECT_EQ(COleException::Process(e), c.sc) << c.kind->m_lpszClassName;
            e->Delete();
        }
    }
}

TEST(Exceptions, MemoryExceptionIsStaticAndSurvivesDelete)
{
    CException* first = nullptr;
    CException* second = nullptr;
    try { AfxThrowMemoryException(); } catch (CException* e) { first = e; e->Delete(); }
    try { AfxThrowMemoryException(); } catch (CException* e) { second = e; e->Delete(); }
    // Both throws give the same address, so Delete must not free this object; its message is still
    // readable afterwards. Raising it thus needs no allocation when memory has run out.
    EXPECT_EQ(first, second);
    char text[64];
    EXPECT_TRUE(second->GetErrorMessage(text, sizeof(text)));
}

TEST(Exceptions, FileErrorsMapToCauses)
{
    // An error with no cause of its own, here ERROR_GEN_FAILURE, falls back to the generic cause.
    struct Case {
        LONG error;
        int cause;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
        {ERROR_PATH_NOT_FOUND, CFileException::badPath},
        {ERROR_ACCESS_DENIED, CFileException::accessDenied},
        {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
        {ERROR_DISK_FULL, CFileException::diskFull},
        {ERROR_GEN_FAILURE, CFileException::genericException},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.error), c.cause) << c.error;
}

} // namespace
