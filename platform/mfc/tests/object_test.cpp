// Run-time class information and the exception classes.
#include <mfc/Exceptions.h>
#include <mfc/Object.h>

#include <gtest/gtest.h>

// Checks the class records behind CObject and how exceptions thrown by pointer are deleted and
// worded. TestPuppy, TestDog and TestAnimal form a chain down to CObject, each declared with a
// different macro, so lookup, creation and serialization can be told apart. The exception tests
// count destructor runs in the shared gDeleted to show who deletes a thrown object and when. The
// last test swaps the report hook and has to put the old one back.
class TestAnimal : public CObject {
  DECLARE_DYNAMIC(TestAnimal)
};
IMPLEMENT_DYNAMIC(TestAnimal, CObject)

class TestDog : public TestAnimal {
  DECLARE_DYNCREATE(TestDog)
};
IMPLEMENT_DYNCREATE(TestDog, TestAnimal)

class TestPuppy : public TestDog {
  DECLARE_SERIAL(TestPuppy)
};
// The 3 is the schema number that the first test reads back as m_wSchema.
IMPLEMENT_SERIAL(TestPuppy, TestDog, 3)

TEST(RuntimeClass, NamesChainsAndKinds) {
  TestPuppy puppy;
  CRuntimeClass* rc = puppy.GetRuntimeClass();
  EXPECT_STREQ(rc->m_lpszClassName, "TestPuppy");
  EXPECT_EQ(rc->m_nObjectSize, int(sizeof(TestPuppy)));
  EXPECT_EQ(rc->m_wSchema, 3u);
  EXPECT_EQ(rc->GetBaseClass(), RUNTIME_CLASS(TestDog));
  EXPECT_EQ(RUNTIME_CLASS(TestAnimal)->GetBaseClass(), RUNTIME_CLASS(CObject));
  EXPECT_EQ(RUNTIME_CLASS(CObject)->GetBaseClass(), nullptr);
  EXPECT_TRUE(puppy.IsKindOf(RUNTIME_CLASS(TestAnimal)));
  EXPECT_TRUE(puppy.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_TRUE(puppy.IsSerializable());
  TestDog dog;
  EXPECT_FALSE(dog.IsKindOf(RUNTIME_CLASS(TestPuppy)));
  EXPECT_FALSE(dog.IsSerializable());
  // The chain itself ends in a null base, so a walk that compared before testing for the end would
  // wrongly match here.
  EXPECT_FALSE(RUNTIME_CLASS(TestDog)->IsDerivedFrom(nullptr));

  // The static type is now only CObject, so the downcasts below must decide from the object's
  // class record.
  CObject* asObject = &dog;
  EXPECT_EQ(DYNAMIC_DOWNCAST(TestAnimal, asObject), &dog);
  EXPECT_EQ(DYNAMIC_DOWNCAST(TestPuppy, asObject), nullptr);
  EXPECT_EQ(STATIC_DOWNCAST(TestDog, asObject), &dog);
}

TEST(RuntimeClass, CreationByName) {
  EXPECT_EQ(CRuntimeClass::FromName("TestDog"), RUNTIME_CLASS(TestDog));
  EXPECT_EQ(CRuntimeClass::FromName(L"TestPuppy"), RUNTIME_CLASS(TestPuppy));
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
  EXPECT_EQ(CRuntimeClass::FromName("CFileException"), RUNTIME_CLASS(CFileException));
  EXPECT_EQ(CRuntimeClass::FromName("testdog"), nullptr);  // names are case-sensitive
  // The cast picks the narrow overload; a bare nullptr would fit the wide one as well.
  EXPECT_EQ(CRuntimeClass::FromName(static_cast<LPCSTR>(nullptr)), nullptr);

  CObject* made = CRuntimeClass::CreateObject(L"TestPuppy");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetRuntimeClass(), RUNTIME_CLASS(TestPuppy));
  // The caller owns an object made by name.
  delete made;
  EXPECT_EQ(RUNTIME_CLASS(TestAnimal)->CreateObject(), nullptr);  // only DYNAMIC
  EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
}

TEST(RuntimeClass, RegistrationLastsAsLongAsItsOwner) {
  static const CRuntimeClass scoped = {"TestScopedClass", 8, 1, nullptr, &CObject::GetThisClass};
  EXPECT_EQ(CRuntimeClass::FromName("TestScopedClass"), nullptr);
  {
    // The inner braces set the lifetime: the name is found while reg exists and is gone once it is
    // destroyed.
    kxp::RuntimeClassRegistration reg(&scoped);
    EXPECT_EQ(CRuntimeClass::FromName("TestScopedClass"), &scoped);
  }
  EXPECT_EQ(CRuntimeClass::FromName("TestScopedClass"), nullptr);  // as when a module unloads
}

namespace {
int gDeleted = 0;
class CountedException : public CUserException {
public:
  ~CountedException() override { ++gDeleted; }
};
}  // namespace

TEST(Exceptions, CatchMacrosDeleteUnlessThrownOn) {
  // The counter is global, so a repeated run in one process would otherwise start above zero.
  gDeleted = 0;
  bool caught = false;
  // Handlers are tried in order. CountedException has no class record of its own and answers with
  // that of CUserException, so the first handler is passed over.
  TRY { throw new CountedException; }
  CATCH(CMemoryException, e) { FAIL() << "wrong handler"; }
  AND_CATCH(CUserException, e) {
    caught = true;
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CUserException)));
  }
  END_CATCH
  EXPECT_TRUE(caught);
  EXPECT_EQ(gDeleted, 1);

  CException* passedOn = nullptr;
  try {
    TRY { throw new CountedException; }
    // Throwing on hands over the same object, so this handler must not delete it and the count
    // stays at 1.
    CATCH_ALL(e) { THROW_LAST(); }
    END_CATCH_ALL
  } catch (CException* e) {
    passedOn = e;
  }
  ASSERT_NE(passedOn, nullptr);
  EXPECT_EQ(gDeleted, 1);
  // A plain catch deletes nothing by itself, so the object is released here and the count goes
  // from 1 to 2.
  passedOn->Delete();
  EXPECT_EQ(gDeleted, 2);

  CountedException onStack;
  // Without this, Delete would call delete on a stack address.
  onStack.m_bAutoDelete = FALSE;
  onStack.Delete();  // not a heap object: nothing happens
  EXPECT_EQ(gDeleted, 2);
}

TEST(Exceptions, MessagesAndThrowHelpers) {
  CFileException fe(CFileException::fileNotFound, 2, L"/data/a.dwg");
  EXPECT_TRUE(fe.GetErrorMessage() == L"/data/a.dwg was not found.");
  CFileException unnamed(CFileException::accessDenied);
  EXPECT_TRUE(unnamed.GetErrorMessage() == L"Access to an unnamed file was denied.");
  CArchiveException ae(CArchiveException::badSchema, L"doc.bin");
  EXPECT_TRUE(ae.GetErrorMessage() == L"doc.bin contains an incorrect schema.");
  // Eight places hold the seven characters of "doc.bin" and the terminator; the rest of the
  // message is cut.
  wchar_t small[8];
  UINT help = 99;
  EXPECT_TRUE(ae.GetErrorMessage(small, 8, &help));
  EXPECT_STREQ(small, L"doc.bin");
  EXPECT_EQ(help, 0u);
  EXPECT_EQ(CFileException::OsErrorToException(ENOENT), CFileException::fileNotFound);
  EXPECT_EQ(CFileException::OsErrorToException(ENOSPC), CFileException::diskFull);
  EXPECT_EQ(CFileException::OsErrorToException(EACCES), CFileException::accessDenied);

  try {
    AfxThrowInvalidArgException();
  } catch (CInvalidArgException* e) {
    EXPECT_TRUE(e->GetErrorMessage() == L"Encountered an improper argument.");
    e->Delete();
  }
  try {
    AfxThrowFileException(CFileException::diskFull, ENOSPC, L"x");
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    EXPECT_EQ(e->m_lOsError, ENOSPC);
    e->Delete();
  }
  try {
    AfxThrowOleException(E_INVALIDARG);
  } catch (COleException* e) {
    EXPECT_EQ(COleException::Process(e), E_INVALIDARG);
    e->Delete();
  }
}

TEST(Exceptions, ReportGoesThroughTheHook) {
  // Static because the hook captures nothing and has no other way to hand the text back.
  static CString reported;
  auto previous = kxp::SetExceptionReportHook([](const CString& message, UINT) {
    reported = message;
    return 7;
  });
  CNotSupportedException e;
  EXPECT_EQ(e.ReportError(), 7);
  EXPECT_TRUE(reported == L"An unsupported operation was attempted.");
  // Otherwise later tests in this process would still report to the lambda above.
  kxp::SetExceptionReportHook(previous);
}
