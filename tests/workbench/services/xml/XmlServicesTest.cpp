// The host's XML objects as the plug-in uses them: made through the start-up registration and
// called only through their host interfaces.
#include "workbench/app/HostRegistration.h"
#include "workbench/services/xml/XmlDocument.h"

#include "platform/automation/Bstr.h"
#include "platform/automation/ComObjectCounter.h"
#include "platform/automation/Conversions.h"
#include "platform/automation/Errors.h"
#include "platform/automation/Runtime.h"
#include "platform/automation/Variant.h"
#include "velmoVORN/host/HostClasses.h"
#include "velmoVORN/host/HostServices.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using workbench::XmlDocument;

namespace {

// Checks the XML objects by building small documents, editing them, turning them into text and
// loading that text again. A fresh document and a shared tools object are made for each test, and
// the static helpers wrap single interface calls, so that a test body reads as a sequence of steps
// on elements. Setting up registers the host classes before it creates anything, and tearing down
// releases the document, compares the count of live objects and then revokes the classes. Helpers
// report an unexpected result without stopping the test, so a caller that depends on an element
// checks it itself.
std::string utf8(std::u16string_view text) { return automation::toUtf8(text); }

class XmlServicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Registration comes first because CoCreateInstance finds the tools class through it. Both
        // steps are assertions, since no later line works without the tools object.
        ASSERT_EQ(workbench::registerHostClasses(), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_XmlTools, nullptr, CLSCTX_INPROC_SERVER, IXmlTools::iid, tools.put_void()),
                  S_OK);
        automation::clearErrorInfo();
        // The count is read after the tools object exists and before the document does. Tearing
        // down compares at the same point, with the document released and the tools still held, so
        // the tools object does not show as a leak.
        liveBefore = ComObjectCounter::live();
        document = newDocument();
    }

    void TearDown() override
    {
        // The document has to go before the count is compared, otherwise it would be reported
        // itself. Error information is cleared before both counts, so a pending error is absent
        // from both.
        document.reset();
        automation::clearErrorInfo();
        EXPECT_EQ(ComObjectCounter::live(), liveBefore) << "an XML object leaked";
        tools.reset();
        // Later tests of this executable find the process as it was: no host classes, no services.
        workbench::revokeHostClasses();
    }

    // Each call asks the tools object for another document. A failed call is recorded and gives an
    // empty pointer, which the caller would then pass on.
    ComPtr<IXmlDocument> newDocument()
    {
        ComPtr<IXmlDocument> made;
        EXPECT_EQ(tools->NewDocument(made.put()), S_OK);
        return made;
    }

    // Loading is not part of the document interface: the same object is asked for its parser
    // interface. The result is returned unchecked, because several tests expect the load to fail.
    static HRESULT loadXml(IXmlDocument* into, std::u16string_view xml)
    {
        const ComPtr<IXmlParser> parser = ComPtr<IXmlDocument>(into).as<IXmlParser>();
        return parser ? parser->LoadXml(Bstr(xml).get()) : E_NOINTERFACE;
    }

    // A document without content answers S_OK with no element, so an empty result here is an
    // answer and not an error. Tests of failed loads rely on that.
    static ComPtr<IXmlElement> root(IXmlDocument* of)
    {
        ComPtr<IXmlElement> element;
        EXPECT_EQ(of->get_DocumentElement(element.put()), S_OK);
        return element;
    }

    // The document's text, loaded into a new document: what a save and a later load give.
    ComPtr<IXmlDocument> reloaded(IXmlDocument* of)
    {
        // The text comes from the implementing class behind the interface, and it is UTF-8.
        // LoadXml takes a BSTR, so the text is converted to UTF-16 first, although its declaration
        // still names UTF-8; the load must accept that.
        const std::string xml = query_class<XmlDocument>(of)->xml();
        ComPtr<IXmlDocument> copy = newDocument();
        EXPECT_EQ(loadXml(copy.get(), automation::toUtf16(xml)), S_OK) << xml;
        return copy;
    }

    static std::u16string name(IXmlElement* element)
    {
        Bstr value;
        EXPECT_EQ(element->get_Name(value.put()), S_OK);
        return value.str();
    }

    // Gives the element's own text nodes joined in order: for lead<A/>mid it is "leadmid". Text
    // inside child elements has to be read from those children.
    static std::u16string text(IXmlElement* element)
    {
        Bstr value;
        EXPECT_EQ(element->get_Text(value.put()), S_OK);
        return value.str();
    }

    // A missing attribute also answers S_OK with an empty string, so this helper cannot tell a
    // missing attribute from an empty one.
    static std::u16string attribute(IXmlElement* element, std::u16string_view attributeName)
    {
        Bstr value;
        EXPECT_EQ(element->get_Attribute(Bstr(attributeName).get(), value.put()), S_OK);
        return value.str();
    }

    // The index counts only children of that name, from 0. No match is S_OK with an empty pointer,
    // so callers can test the result for absence; a negative index would fail the expectation
    // here.
    static ComPtr<IXmlElement> child(IXmlElement* parent, std::u16string_view childName, LONG index = 0)
    {
        ComPtr<IXmlElement> found;
        EXPECT_EQ(parent->SelectChild(Bstr(childName).get(), index, found.put()), S_OK);
        return found;
    }

    // The new element belongs to the document but is in no tree yet. It shows up in the saved text
    // only after it is appended.
    static ComPtr<IXmlElement> create(IXmlDocument* in, std::u16string_view elementName)
    {
        ComPtr<IXmlElement> element;
        EXPECT_EQ(in->CreateElement(Bstr(elementName).get(), element.put()), S_OK);
        return element;
    }

    // AppendChild takes a node, which may also be a text, so the element is first asked for its
    // node interface. The result is passed back because refusals are tested as well.
    static HRESULT append(IXmlElement* parent, IXmlElement* element)
    {
        return parent->AppendChild(ComPtr<IXmlElement>(element).as<IXmlNode>().get());
    }

    // Takes the pending error information and gives its description, or an empty string if there
    // is none. Call it right after the failing call, before another call can replace the
    // information.
    static std::u16string errorDescription()
    {
        const std::optional<automation::ErrorText> info = automation::takeErrorInfo();
        return info ? info->description : std::u16string();
    }

    // Outlives the document in each test: it is released only after the live count has been
    // compared, and before the host classes are revoked.
    ComPtr<IXmlTools> tools;
    ComPtr<IXmlDocument> document;
    long liveBefore = 0;
};

TEST_F(XmlServicesTest, NewDocumentIsEmptyAndAlsoAParser)
{
    ComPtr<IXmlElement> element;
    EXPECT_EQ(document->get_DocumentElement(element.put()), S_OK);
    EXPECT_FALSE(element);
    EXPECT_TRUE(document.as<IXmlParser>());
    ComPtr<IXmlDocument> other = newDocument();
    EXPECT_NE(other.get(), document.get()) << "every new document is a document of its own";
}

TEST_F(XmlServicesTest, TextsAndAttributesKeepEveryCharacterThroughSaveAndLoad)
{
    // Each text is one that a careless writer or parser alters. XML parsers turn \r\n and \r into
    // \n, and line breaks or tabs in attributes into blanks, unless they are written as
    // references. Text of blanks alone is easily dropped as layout, "]]>" ends a CDATA section,
    // and "&amp;" must come back as five characters and not as one.
    static constexpr std::u16string_view texts[] = {
        u"markup <&> \"quoted\" 'single'",
        u"]]> and <![CDATA[ x ]]>",
        u"line\r\nbreaks\rand\nfeeds",
        u"\t leading and trailing blanks \t",
        u"   ",
        u"DEL \x7F and NEL \u0085, which XML 1.0 carries",
        u"Grüße, Ω, 漢字 and \U0001F600 beyond the basic plane",
        u"&amp; stays &amp;",
        u"",
    };
    ASSERT_EQ(loadXml(document.get(), u"<Root/>"), S_OK);
    const ComPtr<IXmlElement> top = root(document.get());
    // Each pass adds one T holding the value as text and one A holding it as an attribute. As
    // child indexes count per name, the value at index 1 is found again as the second T and the
    // second A, although the two kinds alternate.
    for (std::u16string_view value : texts) {
        ASSERT_EQ(top->AddTextChild(Bstr(u"T").get(), Bstr(value).get()), S_OK);
        const ComPtr<IXmlElement> holder = create(document.get(), u"A");
        ASSERT_EQ(holder->put_Attribute(Bstr(u"v").get(), Bstr(value).get()), S_OK);
        ASSERT_EQ(append(top.get(), holder.get()), S_OK);
    }

    // The reloaded document is a temporary that is released at the end of this statement. The root
    // element alone keeps the content alive for the loop below.
    const ComPtr<IXmlElement> back = root(reloaded(document.get()).get());
    ASSERT_TRUE(back);
    for (LONG i = 0; i < static_cast<LONG>(std::size(texts)); ++i) {
        SCOPED_TRACE(utf8(texts[i]));
        EXPECT_EQ(text(child(back.get(), u"T", i).get()), texts[i]);
        EXPECT_EQ(attribute(child(back.get(), u"A", i).get(), u"v"), texts[i]);
    }
}

TEST_F(XmlServicesTest, NamesAreXmlNamesOfAnyScript)
{
    ASSERT_EQ(loadXml(document.get(), u"<Root/>"), S_OK);
    const ComPtr<IXmlElement> top = root(document.get());
    // Letters of other scripts are allowed, and so are the underscore and the colon. The last name
    // holds U+00B7, which XML allows inside a name but not at its start.
    static constexpr std::u16string_view good[] = {u"Prüfung", u"_x", u"a-b.c:d", u"Ω1", u"名前", u"TE\u00B7x"};
    for (std::u16string_view value : good) {
        SCOPED_TRACE(utf8(value));
        const ComPtr<IXmlElement> element = create(document.get(), value);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->put_Attribute(Bstr(value).get(), Bstr(u"1").get()), S_OK);
        EXPECT_EQ(append(top.get(), element.get()), S_OK);
    }
    const ComPtr<IXmlElement> back = root(reloaded(document.get()).get());
    for (std::u16string_view value : good) {
        SCOPED_TRACE(utf8(value));
        const ComPtr<IXmlElement> element = child(back.get(), value);
        ASSERT_TRUE(element);
        EXPECT_EQ(name(element.get()), value);
        EXPECT_EQ(attribute(element.get(), value), u"1");
    }

    // Digits and the hyphen are valid inside a name but not as its first character. The last name
    // needs its explicit length of 8, because a view made from the bare literal would end at the
    // NUL and hold the valid name "nul".
    static constexpr std::u16string_view bad[] = {u"", u"1st", u"two words", u"a<b", u"a&b", u"-x",
                                                  std::u16string_view(u"nul\0here", 8)};
    // The same name is tried at the four places that take one. The accompanying value "x" is
    // harmless, so a refusal can only come from the name.
    for (std::u16string_view value : bad) {
        SCOPED_TRACE(utf8(value));
        ComPtr<IXmlElement> element;
        EXPECT_EQ(document->CreateElement(Bstr(value).get(), element.put()), E_INVALIDARG);
        EXPECT_FALSE(element);
        EXPECT_NE(errorDescription(), u"");
        EXPECT_EQ(top->put_Name(Bstr(value).get()), E_INVALIDARG);
        EXPECT_EQ(top->put_Attribute(Bstr(value).get(), Bstr(u"x").get()), E_INVALIDARG);
        EXPECT_EQ(top->AddTextChild(Bstr(value).get(), Bstr(u"x").get()), E_INVALIDARG);
    }
    EXPECT_EQ(name(top.get()), u"Root") << "a refused name changes nothing";
}

TEST_F(XmlServicesTest, TextWithNulIsRefusedRatherThanCut)
{
    ASSERT_EQ(loadXml(document.get(), u"<Root/>"), S_OK);
    const ComPtr<IXmlElement> top = root(document.get());
    // The length of 12 is 6 for "before", 1 for the NUL and 5 for "after". A BSTR carries its
    // length, so the whole text arrives and the service can see what follows the NUL.
    const Bstr withNul(std::u16string_view(u"before\0after", 12));
    EXPECT_EQ(top->AddTextChild(Bstr(u"T").get(), withNul.get()), E_INVALIDARG);
    EXPECT_EQ(top->put_Attribute(Bstr(u"a").get(), withNul.get()), E_INVALIDARG);
    // Starts with the opposite of the expected answer, so the check cannot pass unless the call
    // has written its output.
    VARIANT_BOOL children = VARIANT_TRUE;
    EXPECT_EQ(top->HasChildNodes(&children), S_OK);
    EXPECT_EQ(children, VARIANT_FALSE);
    EXPECT_EQ(attribute(top.get(), u"a"), u"");
}

// A text that XML 1.0 cannot carry is refused where it is set, naming the place and the character,
// so that no file holds a reference such as "&#29;" that every other parser rejects.
TEST_F(XmlServicesTest, TextsThatXmlCannotCarryAreRefusedNamingThePlaceAndTheCharacter)
{
    ASSERT_EQ(loadXml(document.get(), u"<Run/>"), S_OK);
    const ComPtr<IXmlElement> top = root(document.get());
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // 0042 would become part of it. Positions in the messages count from 1: S is 1, N is 2 and the
    // control character is 3.
    const Bstr barcode(u"SN\x1d" u"0042");
    EXPECT_EQ(top->put_Attribute(Bstr(u"Device").get(), barcode.get()), E_INVALIDARG);
    EXPECT_EQ(errorDescription(),
              u"the attribute \"Device\" of <Run> holds the control character U+001D (GS) at position 3: XML 1.0 cannot carry it");
    EXPECT_EQ(top->AddTextChild(Bstr(u"Name").get(), Bstr(u"\x1b[0m").get()), E_INVALIDARG);
    EXPECT_EQ(errorDescription(), u"the text of <Name> holds the control character U+001B (ESC) at position 1: XML 1.0 cannot carry it");
    // An escape cannot name a surrogate in a literal, so the text is spelled out as code units
    // with its own terminator. The surrogate follows the x and is therefore at position 2.
    const char16_t lone[] = {u'x', 0xD800, 0};
    EXPECT_EQ(top->AddTextChild(Bstr(u"Name").get(), Bstr(lone).get()), E_INVALIDARG);
    EXPECT_EQ(errorDescription(), u"the text of <Name> holds the unpaired surrogate U+D800 at position 2: XML 1.0 cannot carry it");
    VARIANT value;
    value.vt = VT_BSTR;
    // The VARIANT takes over the string from the Bstr, and a plain VARIANT frees nothing itself.
    // The test therefore releases the string after the call, which only reads it.
    value.bstrVal = Bstr(u"\uFFFF").detach();
    ComPtr<IXmlElement> written;
    EXPECT_EQ(tools->WriteValue(document.get(), value, 0, written.put()), E_INVALIDARG);
    SysFreeString(value.bstrVal);
    EXPECT_EQ(errorDescription(), u"the text of <Value> holds the non-character U+FFFF at position 1: XML 1.0 cannot carry it");
    EXPECT_EQ(utf8(attribute(top.get(), u"Device")), "") << "nothing of a refused text is kept";
    VARIANT_BOOL children = VARIANT_TRUE;
    EXPECT_EQ(top->HasChildNodes(&children), S_OK);
    EXPECT_EQ(children, VARIANT_FALSE);
}

// What pugixml would take (a raw control character, a reference to one) is not XML 1.0: a file
// holding it is refused like any other malformed file, at the place of the node.
TEST_F(XmlServicesTest, AFileHoldingACharacterXmlCannotCarryIsRefused)
{
    // Columns count from 1 and bytes from 0. For an attribute the place is the element's name, so
    // <Run gives column 2, byte 1. For a text it is where the text begins: in the second case
    // "<a>" and the line feed take bytes 0 to 3, and "  <b>" takes 4 to 8, which puts the text at
    // byte 9, column 6.
    static constexpr std::pair<std::u16string_view, std::u16string_view> cases[] = {
        {u"<Run Device=\"SN&#29;0042\"/>",
         u"malformed XML at line 1, column 2 (byte 1): the attribute \"Device\" of <Run> holds the control character U+001D (GS) at position 3, which XML 1.0 does not allow"},
        {u"<a>\n  <b>x\x1by</b></a>",
         u"malformed XML at line 2, column 6 (byte 9): the text of <b> holds the control character U+001B (ESC) at position 2, which XML 1.0 does not allow"},
        {u"<a><b>&#xFFFE;</b></a>", u"malformed XML at line 1, column 7 (byte 6): the text of <b> holds the non-character U+FFFE at position 1, which XML 1.0 does not allow"},
        {u"<a>&#xD800;</a>", u"malformed XML at line 1, column 4 (byte 3): the text of <a> holds the unpaired surrogate U+D800 at position 1, which XML 1.0 does not allow"},
        {u"<a><![CDATA[\x07]]></a>", u"malformed XML at line 1, column 13 (byte 12): the text of <a> holds the control character U+0007 (BEL) at position 1, which XML 1.0 does not allow"},
    };
    for (const auto& [xml, message] : cases) {
        SCOPED_TRACE(utf8(xml));
        // A new document per case, so that a missing root at the end is the outcome of this load
        // alone.
        ComPtr<IXmlDocument> loaded = newDocument();
        EXPECT_EQ(loadXml(loaded.get(), xml), workbench::XMLDOC_E_MALFORMED);
        EXPECT_EQ(utf8(errorDescription()), utf8(message));
        EXPECT_FALSE(root(loaded.get()));
    }
}

// A broken text and the place its message has to name, both counted from 1. A column of 1 means
// that only the line is checked.
struct MalformedCase {
    const char16_t* xml;
    std::size_t line;
    std::size_t column;
};

TEST_F(XmlServicesTest, MalformedTextFailsWithItsPositionAndLeavesAnEmptyDocument)
{
    // A wrong closing tag is reported at its name: in <a><b></a> that is the ninth character.
    // Columns count characters and not UTF-8 bytes: in the fourth case the name of the second root
    // is character 10 but byte 13. That case also shows that a second root element is refused.
    static constexpr MalformedCase cases[] = {
        {u"<a><b></a>", 1, 9},
        {u"<Root>\n  <Item ID=\"1\">\n  </Itm>\n</Root>", 3, 5},
        {u"<a attr=\"x></a>", 1, 1},
        {u"<ä>ü</ä><b/>", 1, 10},
        {u"plain text", 1, 1},
        {u"", 1, 1},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(utf8(c.xml));
        // Each case starts from a document with content, so that the checks below can show that a
        // failed load removes it instead of leaving it in place.
        ASSERT_EQ(loadXml(document.get(), u"<Previous><Child/></Previous>"), S_OK);
        const ComPtr<IXmlElement> before = root(document.get());

        EXPECT_EQ(loadXml(document.get(), c.xml), workbench::XMLDOC_E_MALFORMED);
        const std::string description = utf8(errorDescription());
        EXPECT_NE(description.find("line " + std::to_string(c.line) + ", column "), std::string::npos) << description;
        if (c.column > 1) {
            EXPECT_NE(description.find("column " + std::to_string(c.column) + " "), std::string::npos) << description;
        }
        EXPECT_FALSE(root(document.get())) << "no part of a failed load or of the earlier content stays";
        EXPECT_EQ(query_class<XmlDocument>(document.get())->xml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
        EXPECT_EQ(name(before.get()), u"Previous") << "elements handed out earlier stay usable";
    }
}

TEST_F(XmlServicesTest, ElementsKeepTheirDocumentAlive)
{
    ASSERT_EQ(loadXml(document.get(), u"<Root><Item>one</Item></Root>"), S_OK);
    ComPtr<IXmlElement> item = child(root(document.get()).get(), u"Item");
    ComPtr<IXmlNodeList> list;
    ASSERT_EQ(root(document.get())->get_ChildNodes(list.put()), S_OK);
    // From here only the item and the list hold the content. Reading, adding a child and walking
    // the list must all work without the document pointer.
    document.reset();

    EXPECT_EQ(text(item.get()), u"one");
    EXPECT_EQ(item->AddTextChild(Bstr(u"More").get(), Bstr(u"two").get()), S_OK);
    EXPECT_EQ(text(child(item.get(), u"More").get()), u"two");
    LONG count = 0;
    EXPECT_EQ(list->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    ComPtr<IXmlNode> first;
    EXPECT_EQ(list->get_item(0, first.put()), S_OK);
    EXPECT_EQ(name(first.as<IXmlElement>().get()), u"Item");
}

TEST_F(XmlServicesTest, ChildListHoldsTextsAsNodesAndElementsAsElements)
{
    ASSERT_EQ(loadXml(document.get(), u"<Root>lead<A/>mid<B x=\"1\"/><A/></Root>"), S_OK);
    ComPtr<IXmlNodeList> list;
    ASSERT_EQ(root(document.get())->get_ChildNodes(list.put()), S_OK);
    LONG count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    ASSERT_EQ(count, 5);
    // A null entry stands for a text node, which has no element interface. The five children are
    // "lead", A, "mid", B and the second A, in document order.
    static constexpr const char16_t* names[] = {nullptr, u"A", nullptr, u"B", u"A"};
    for (LONG i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ComPtr<IXmlNode> node;
        ASSERT_EQ(list->get_item(i, node.put()), S_OK);
        ASSERT_TRUE(node);
        const ComPtr<IXmlElement> element = node.as<IXmlElement>();
        EXPECT_EQ(static_cast<bool>(element), names[i] != nullptr);
        if (element) {
            EXPECT_EQ(name(element.get()), names[i]);
        }
    }
    ComPtr<IXmlNode> none;
    // With five children the valid indexes are 0 to 4, so 5 is the first one past the end. Unlike
    // SelectChild, the list treats an index past the end as an error.
    EXPECT_EQ(list->get_item(5, none.put()), DISP_E_BADINDEX);
    EXPECT_EQ(list->get_item(-1, none.put()), DISP_E_BADINDEX);
    EXPECT_FALSE(none);
    EXPECT_EQ(text(root(document.get()).get()), u"leadmid");
}

TEST_F(XmlServicesTest, SelectChildFindsTheNthElementOfThatExactName)
{
    // The lower-case element and the text lie between the two matches. If they were counted, index
    // 1 would not give the element with ID 2.
    ASSERT_EQ(loadXml(document.get(), u"<Root><TestElement ID=\"1\"/><testelement ID=\"x\"/>text"
                                      u"<TestElement ID=\"2\"/></Root>"),
              S_OK);
    const ComPtr<IXmlElement> top = root(document.get());
    EXPECT_EQ(attribute(child(top.get(), u"TestElement", 0).get(), u"ID"), u"1");
    EXPECT_EQ(attribute(child(top.get(), u"TestElement", 1).get(), u"ID"), u"2");
    EXPECT_FALSE(child(top.get(), u"TestElement", 2));
    EXPECT_FALSE(child(top.get(), u"TESTELEMENT", 0));
    // The view is 13 long: 11 for the name, then the NUL and the x. It would match if the name
    // were compared only up to the NUL.
    EXPECT_FALSE(child(top.get(), std::u16string_view(u"TestElement\0x", 13), 0));
    ComPtr<IXmlElement> none;
    // A negative index is a wrong argument and fails, while an index past the last match is simply
    // not found and succeeds with no element.
    EXPECT_EQ(top->SelectChild(Bstr(u"TestElement").get(), -1, none.put()), E_INVALIDARG);

    EXPECT_EQ(attribute(child(top.get(), u"TestElement").get(), u"Missing"), u"") << "a missing attribute reads empty";
    VARIANT_BOOL has = VARIANT_FALSE;
    EXPECT_EQ(top->HasChildNodes(&has), S_OK);
    EXPECT_EQ(has, VARIANT_TRUE);
    EXPECT_EQ(child(top.get(), u"TestElement")->HasChildNodes(&has), S_OK);
    EXPECT_EQ(has, VARIANT_FALSE);
}

TEST_F(XmlServicesTest, CreatedElementsAreSavedOnlyOnceAppendedAndKeepTheirIdentity)
{
    ASSERT_EQ(loadXml(document.get(), u"<Root/>"), S_OK);
    const ComPtr<IXmlElement> top = root(document.get());
    const ComPtr<IXmlElement> item = create(document.get(), u"ResultItem");
    ASSERT_EQ(item->put_Attribute(Bstr(u"MTI").get(), Bstr(u"12").get()), S_OK);
    EXPECT_EQ(query_class<XmlDocument>(document.get())->xml().find("ResultItem"), std::string::npos)
        << "a detached element is not part of the document";

    ASSERT_EQ(append(top.get(), item.get()), S_OK);
    // These changes are made through the pointer from before the append. They reach the saved text
    // only if AppendChild puts the element itself into the tree and not a copy.
    ASSERT_EQ(item->AddTextChild(Bstr(u"Comment").get(), Bstr(u"after the append").get()), S_OK);
    ASSERT_EQ(item->put_Attribute(Bstr(u"MTI").get(), Bstr(u"13").get()), S_OK);

    const ComPtr<IXmlElement> back = child(root(reloaded(document.get()).get()).get(), u"ResultItem");
    ASSERT_TRUE(back);
    EXPECT_EQ(attribute(back.get(), u"MTI"), u"13");
    EXPECT_EQ(text(child(back.get(), u"Comment").get()), u"after the append");
}

TEST_F(XmlServicesTest, AppendRefusesCyclesAndNodesOfOtherDocuments)
{
    ASSERT_EQ(loadXml(document.get(), u"<Root><Outer><Inner/></Outer></Root>"), S_OK);
    const ComPtr<IXmlElement> outer = child(root(document.get()).get(), u"Outer");
    const ComPtr<IXmlElement> inner = child(outer.get(), u"Inner");
    // An element can go neither below itself nor below one of its descendants, since either would
    // cut the branch off from the root and close it into a ring.
    EXPECT_EQ(append(outer.get(), outer.get()), E_INVALIDARG);
    EXPECT_EQ(append(inner.get(), outer.get()), E_INVALIDARG);
    EXPECT_EQ(outer->AppendChild(nullptr), E_POINTER);

    const ComPtr<IXmlDocument> other = newDocument();
    // Being detached does not make an element free to move: it belongs to the document that
    // created it, and another document refuses it.
    const ComPtr<IXmlElement> stranger = create(other.get(), u"Stranger");
    EXPECT_EQ(append(outer.get(), stranger.get()), E_INVALIDARG);
    EXPECT_NE(errorDescription(), u"");

    // After LoadXml the old elements belong to the old content, not to the document.
    ASSERT_EQ(loadXml(document.get(), u"<New/>"), S_OK);
    EXPECT_EQ(append(root(document.get()).get(), inner.get()), E_INVALIDARG);

    const std::string xml = query_class<XmlDocument>(document.get())->xml();
    // After all the refusals the document holds exactly what was loaded last, so a refused append
    // has left nothing behind.
    EXPECT_EQ(xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<New />\n");
}

TEST_F(XmlServicesTest, TextNodesMoveWithAppendChild)
{
    ASSERT_EQ(loadXml(document.get(), u"<Root><From>moved text</From><To/></Root>"), S_OK);
    const ComPtr<IXmlElement> from = child(root(document.get()).get(), u"From");
    const ComPtr<IXmlElement> to = child(root(document.get()).get(), u"To");
    ComPtr<IXmlNodeList> list;
    ASSERT_EQ(from->get_ChildNodes(list.put()), S_OK);
    ComPtr<IXmlNode> textNode;
    ASSERT_EQ(list->get_item(0, textNode.put()), S_OK);
    // The text node still has a parent here. Appending it takes it out of the old element and puts
    // it into the new one, which is why the old one reads empty afterwards.
    ASSERT_EQ(to->AppendChild(textNode.get()), S_OK);
    EXPECT_EQ(text(to.get()), u"moved text");
    EXPECT_EQ(text(from.get()), u"");
}

TEST_F(XmlServicesTest, StatusElementReadsBackWhatWasWritten)
{
    struct StatusCase {
        LONG status;
        const char16_t* text;
    };
    // The codes include a negative one and the largest LONG, 2147483647. The texts include an
    // empty one and one with markup characters that must be escaped.
    static constexpr StatusCase cases[] = {{0, u""}, {2, u""}, {4, u"aborted by the user"}, {-1, u"<odd> & \"text\""},
                                           {2147483647, u"x"}};
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.status);
        ComPtr<IXmlElement> element;
        // In the first round the document has no root yet, so writing a status must not depend on
        // one: it only creates a detached element.
        ASSERT_EQ(tools->WriteStatus(document.get(), c.status, Bstr(c.text).get(), element.put()), S_OK);
        EXPECT_EQ(name(element.get()), u"Status");
        ASSERT_EQ(loadXml(document.get(), u"<Root/>"), S_OK);
        // Through a saved and loaded document, as the result data stores it.
        ComPtr<IXmlElement> written;
        ASSERT_EQ(tools->WriteStatus(document.get(), c.status, Bstr(c.text).get(), written.put()), S_OK);
        ASSERT_EQ(append(root(document.get()).get(), written.get()), S_OK);
        const ComPtr<IXmlElement> back = child(root(reloaded(document.get()).get()).get(), u"Status");
        // No case uses 99, so a matching status shows that ReadStatus has written it.
        LONG status = 99;
        Bstr statusText(u"previous");
        ASSERT_EQ(tools->ReadStatus(back.get(), &status, statusText.put()), S_OK);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(statusText.view(), std::u16string_view(c.text));
    }
}

TEST_F(XmlServicesTest, StatusThatIsNoNumberFailsAndLeavesTheOutputs)
{
    // A word, a fraction, nothing at all and a number beyond the 32-bit range of LONG. None of
    // them may be rounded, cut or read as 0.
    for (const char16_t* xml : {u"<Status>passed</Status>", u"<Status>1.5</Status>", u"<Status/>",
                                u"<Status>99999999999</Status>"}) {
        SCOPED_TRACE(utf8(xml));
        ASSERT_EQ(loadXml(document.get(), xml), S_OK);
        LONG status = 3;
        // A plain BSTR is passed by address so that its old content is still there during the
        // call. The failing call must neither free nor replace it, and the test then releases it.
        BSTR statusText = SysAllocString(u"kept");
        EXPECT_EQ(tools->ReadStatus(root(document.get()).get(), &status, &statusText), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(status, 3);
        EXPECT_EQ(std::u16string_view(statusText), u"kept");
        SysFreeString(statusText);
    }
    LONG status = 0;
    EXPECT_EQ(tools->ReadStatus(nullptr, &status, nullptr), E_POINTER);
}

// One value to write and read back. The label names the case in a failure message, since many of
// the values do not print in a useful way.
struct ValueCase {
    const char* label;
    Variant value;
};

TEST_F(XmlServicesTest, ValueElementReadsBackTypeAndValue)
{
    VARIANT date;
    VariantInit(&date);
    // Both VARIANTs are filled by hand and then handed to a Variant, which owns them from there
    // on. A VT_DATE shares the storage of a double and counts days, so the .75 is 18:00 and shows
    // that the time of day survives.
    date.vt = VT_DATE;
    date.dblVal = 46000.75;
    VARIANT byte;
    VariantInit(&byte);
    byte.vt = VT_UI1;
    byte.bVal = 200;
    // The texts that look like numbers must come back as texts. The smallest I4 is written as a
    // difference because 2147483648 does not fit an int. 0.1 + 0.2 is 0.30000000000000004 as a
    // double, so a writer that used 15 digits would give back 0.3, a different value.
    const ValueCase cases[] = {
        {"text as records write it", Variant(u".35")},
        {"text that looks typed", Variant(u"12.5 V")},
        {"empty text", Variant(u"")},
        {"I4", Variant(std::int32_t{-2147483647 - 1})},
        {"I2", Variant(std::int16_t{-123})},
        {"R8", Variant(12.5)},
        {"R8 shortest form", Variant(0.1 + 0.2)},
        {"R8 tiny", Variant(-2.5e-300)},
        {"R4", Variant(0.3f)},
        {"Bool true", Variant(true)},
        {"Bool false", Variant(false)},
        {"Empty", Variant()},
        {"Null", Variant::null()},
        {"Date", Variant::attach(date)},
        {"UI1", Variant::attach(byte)},
    };
    ASSERT_EQ(loadXml(document.get(), u"<Root/>"), S_OK);
    for (const ValueCase& c : cases) {
        ComPtr<IXmlElement> element;
        ASSERT_EQ(tools->WriteValue(document.get(), *c.value.get(), 0, element.put()), S_OK) << c.label;
        EXPECT_EQ(name(element.get()), u"Value");
        ASSERT_EQ(append(root(document.get()).get(), element.get()), S_OK);
    }
    const ComPtr<IXmlElement> back = root(reloaded(document.get()).get());
    // All elements are named Value and were appended in the order of the cases, so the index among
    // children of that name is also the index of the case.
    for (LONG i = 0; i < static_cast<LONG>(std::size(cases)); ++i) {
        const ValueCase& c = cases[i];
        SCOPED_TRACE(c.label);
        Variant read;
        ASSERT_EQ(tools->ReadValue(child(back.get(), u"Value", i).get(), read.put()), S_OK);
        const VARIANT& expected = *c.value.get();
        const VARIANT& actual = *read.get();
        // The type is asserted before the value, because it decides which member of the union may
        // be read.
        ASSERT_EQ(actual.vt, expected.vt);
        switch (expected.vt) {
        case VT_BSTR: EXPECT_EQ(read.text(), c.value.text()); break;
        case VT_I4: EXPECT_EQ(actual.lVal, expected.lVal); break;
        case VT_I2: EXPECT_EQ(actual.iVal, expected.iVal); break;
        case VT_R8:
        case VT_DATE: EXPECT_EQ(actual.dblVal, expected.dblVal); break;
        case VT_R4: EXPECT_EQ(actual.fltVal, expected.fltVal); break;
        case VT_BOOL: EXPECT_EQ(actual.boolVal, expected.boolVal); break;
        case VT_UI1: EXPECT_EQ(actual.bVal, expected.bVal); break;
        // Empty and Null carry no value, so for them the type comparison above is the whole check.
        default: break;
        }
    }
}

TEST_F(XmlServicesTest, ValueElementRefusesWhatItCannotHoldOrRead)
{
    ComPtr<IXmlElement> element;
    // An object reference has no text form that could be read back, so the write is refused and
    // gives no element.
    const Variant object(static_cast<IDispatch*>(tools.get()));
    EXPECT_EQ(tools->WriteValue(document.get(), *object.get(), 0, element.put()), DISP_E_BADVARTYPE);
    EXPECT_FALSE(element);
    EXPECT_EQ(tools->WriteValue(nullptr, *Variant(1).get(), 0, element.put()), E_POINTER);

    // In order: a fraction for an integer type, a number above the I2 maximum of 32767, a spelling
    // that Bool does not accept, an unknown type name, and a decimal comma where a point is
    // required.
    for (const char16_t* xml : {u"<Value Type=\"I4\">12.5</Value>", u"<Value Type=\"I2\">40000</Value>",
                                u"<Value Type=\"Bool\">true</Value>", u"<Value Type=\"Blob\">x</Value>",
                                u"<Value Type=\"R8\">1,5</Value>"}) {
        SCOPED_TRACE(utf8(xml));
        ASSERT_EQ(loadXml(document.get(), xml), S_OK);
        Variant read;
        EXPECT_EQ(tools->ReadValue(root(document.get()).get(), read.put()), DISP_E_TYPEMISMATCH);
        EXPECT_TRUE(read.isEmpty());
    }
}

// Records read into the value they already hold, so that a value that cannot be read stays: the
// service must replace (and release) it only when it reads one. A leaked text shows under the
// sanitizer build.
TEST_F(XmlServicesTest, ReadValueReplacesTheCallersValueOnlyWhenItReads)
{
    ASSERT_EQ(loadXml(document.get(), u"<Root><Value>.35</Value><Value Type=\"I4\">x</Value></Root>"), S_OK);
    const ComPtr<IXmlElement> top = root(document.get());

    // The value is passed with get() below, as it stands, so the service receives a VARIANT that
    // already owns a text. On success it has to release that text before it stores the new one.
    Variant held(u"the value held before");
    EXPECT_EQ(tools->ReadValue(child(top.get(), u"Value", 1).get(), held.get()), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(held.text(), u"the value held before");

    EXPECT_EQ(tools->ReadValue(child(top.get(), u"Value", 0).get(), held.get()), S_OK);
    ASSERT_EQ(held.get()->vt, VT_BSTR);
    EXPECT_EQ(held.text(), u".35");
}

// A result item as the plug-in's records write it, saved to a file and walked back by index.
TEST_F(XmlServicesTest, ResultItemRoundTripsThroughAUtf8File)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("results.xml"));

    ASSERT_EQ(loadXml(document.get(), u"<Results/>"), S_OK);
    const ComPtr<IXmlElement> item = create(document.get(), u"ResultItem");
    ASSERT_EQ(item->put_Attribute(Bstr(u"MTI").get(), Bstr(u"12").get()), S_OK);
    ComPtr<IXmlElement> status;
    // A status may be written without a text: null is accepted here, and ReadStatus likewise takes
    // null when the caller does not want the text.
    ASSERT_EQ(tools->WriteStatus(document.get(), 1, nullptr, status.put()), S_OK);
    ASSERT_EQ(append(item.get(), status.get()), S_OK);
    const ComPtr<IXmlElement> measurement = create(document.get(), u"Measurement");
    ASSERT_EQ(measurement->AddTextChild(Bstr(u"Description").get(), Bstr(u"20312::Resistance").get()), S_OK);
    ComPtr<IXmlElement> value;
    ASSERT_EQ(tools->WriteValue(document.get(), *Variant(u"-.5").get(), 0, value.put()), S_OK);
    ASSERT_EQ(append(measurement.get(), value.get()), S_OK);
    ASSERT_EQ(measurement->AddTextChild(Bstr(u"Unit").get(), Bstr(u"mΩ").get()), S_OK);
    ASSERT_EQ(append(item.get(), measurement.get()), S_OK);
    ASSERT_EQ(append(root(document.get()).get(), item.get()), S_OK);
    ASSERT_EQ(query_class<XmlDocument>(document.get())->saveFile(path), S_OK);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // The file must hold the ohm sign as the two UTF-8 bytes CE A9, whatever the local code page
    // is. Reading the raw bytes checks this without the XML loader.
    EXPECT_TRUE(bytes.contains("<Unit>m\xCE\xA9</Unit>")) << bytes.toStdString();

    const ComPtr<IXmlDocument> loaded = newDocument();
    ASSERT_EQ(query_class<XmlDocument>(loaded.get())->loadFile(path), S_OK);
    const ComPtr<IXmlElement> back = child(root(loaded.get()).get(), u"ResultItem");
    ASSERT_TRUE(back);
    EXPECT_EQ(attribute(back.get(), u"MTI"), u"12");
    ComPtr<IXmlNodeList> children;
    ASSERT_EQ(back->get_ChildNodes(children.put()), S_OK);
    LONG count = 0;
    ASSERT_EQ(children->get_Count(&count), S_OK);
    // Exactly Status and Measurement: line breaks or indentation between elements in the file must
    // not count as text nodes, or walking by index would hit the wrong child.
    ASSERT_EQ(count, 2);
    ComPtr<IXmlNode> first;
    ASSERT_EQ(children->get_item(0, first.put()), S_OK);
    LONG readStatus = 0;
    ASSERT_EQ(tools->ReadStatus(first.as<IXmlElement>().get(), &readStatus, nullptr), S_OK);
    EXPECT_EQ(readStatus, 1);
    const ComPtr<IXmlElement> readMeasurement = child(back.get(), u"Measurement");
    Variant readValue;
    ASSERT_EQ(tools->ReadValue(child(readMeasurement.get(), u"Value").get(), readValue.put()), S_OK);
    EXPECT_EQ(readValue.text(), u"-.5");
    EXPECT_EQ(text(child(readMeasurement.get(), u"Unit").get()), u"mΩ");
    EXPECT_EQ(text(child(readMeasurement.get(), u"Description").get()), u"20312::Resistance");
}

TEST_F(XmlServicesTest, FilesThatCannotBeReadOrWrittenFailClearly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The reference points into the object that the fixture's document holds, so it is valid only
    // while that pointer is kept.
    XmlDocument& own = *query_class<XmlDocument>(document.get());
    EXPECT_EQ(own.loadFile(folder.filePath(QStringLiteral("missing.xml"))), workbench::XMLDOC_E_FILE);
    EXPECT_NE(utf8(errorDescription()).find("missing.xml"), std::string::npos);
    // Saving does not create missing folders: a path into one fails with the same file error as a
    // missing input.
    EXPECT_EQ(own.saveFile(folder.filePath(QStringLiteral("no/such/folder/out.xml"))), workbench::XMLDOC_E_FILE);

    QFile broken(folder.filePath(QStringLiteral("broken.xml")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<Root>\n<Unclosed>\n</Root>\n");
    // Closing writes out what QFile still buffers; without it the load might see an empty or
    // partial file.
    broken.close();
    EXPECT_EQ(own.loadFile(broken.fileName()), workbench::XMLDOC_E_MALFORMED);
    const std::string description = utf8(errorDescription());
    EXPECT_NE(description.find("broken.xml"), std::string::npos) << description;
    // The fault shows at </Root> on the third line, where <Unclosed> is still open. The message
    // names both the file and the line.
    EXPECT_NE(description.find("line 3"), std::string::npos) << description;
}

} // namespace
