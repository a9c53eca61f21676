// The manifest zuvede.exe carries (RT_MANIFEST, id 1): what it declares, read
// as Windows reads it, and what the running program gets from it.
#include "WindowFinder.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- a small XML reader: elements, attributes, text, namespaces ---------

struct Element {
    std::string ns;                                              // namespace URI
    std::string name;                                            // local name
    // Prefixed attributes and namespace declarations are left out by parseXml.
    std::vector<std::pair<std::string, std::string>> attributes; // unprefixed ones
    // Text directly inside this element, with entities decoded; pieces before and after a child
    // are joined, and the child's own text is not included.
    std::string text;
    // An index into Document::elements. Elements are stored in the order of their start tags, so a
    // parent comes before its children.
    int parent; // -1 for the root
};

using Scope = std::vector<std::pair<std::string, std::string>>; // prefix, URI

// After a failure the elements are cleared as well, so a half-read tree is never handed out
// together with an error.
struct Document {
    std::vector<Element> elements;
    std::string error; // empty when well formed
};

// Decodes in a single pass from left to right and does not look at its own output again:
// "&amp;lt;" becomes "&lt;" and not "<". Anything else that starts with an ampersand, such as a
// numeric reference, is copied unchanged.
std::string decodeEntities(const std::string &raw) {
    const char *const entities[][2] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    std::string out;
    size_t i = 0;
    while (i < raw.size()) {
        bool replaced = false;
        if (raw[i] == '&') {
            for (const auto &e : entities) {
                const std::string from = e[0];
                if (raw.compare(i, from.size(), from) == 0) {
                    out += e[1];
                    i += from.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += raw[i++];
    }
    return out;
}

// Searches from the back, so the innermost declaration of a prefix wins. The default namespace is
// stored under the empty prefix. An undeclared prefix gives an empty string, as does one declared
// with an empty URI.
std::string resolve(const Scope &scope, const std::string &prefix) {
    for (size_t i = scope.size(); i > 0; --i)
        if (scope[i - 1].first == prefix)
            return scope[i - 1].second;
    return std::string();
}

// NUL needs its own test: the search string does not contain it, so the find alone would accept it
// as part of a name.
bool isNameChar(char c) {
    return c != '\0' && std::string(" \t\r\n/>=\"'<").find(c) == std::string::npos;
}

void skipSpace(const std::string &s, size_t &i) {
    while (i < s.size() && std::string(" \t\r\n").find(s[i]) != std::string::npos)
        ++i;
}

// Leaves i on the first character after the name. The result is empty when no name starts at i,
// which the callers treat as an error.
std::string readName(const std::string &s, size_t &i) {
    const size_t start = i;
    while (i < s.size() && isNameChar(s[i]))
        ++i;
    return s.substr(start, i - start);
}

// Splits "p:local" into the prefix and the local name.
std::pair<std::string, std::string> splitName(const std::string &qualified) {
    // Without a colon the prefix is empty, which resolve() looks up as the default namespace.
    const size_t colon = qualified.find(':');
    if (colon == std::string::npos)
        return {std::string(), qualified};
    return {qualified.substr(0, colon), qualified.substr(colon + 1)};
}

// Walks the text once, and each turn of the loop consumes one run of text, comment, declaration,
// end tag or start tag. The stacks open, openNames and scopes grow and shrink together, and any
// irregularity ends the parse through fail().
Document parseXml(const std::string &s) {
    Document doc;
    std::vector<int> open;              // indexes of the open elements
    std::vector<std::string> openNames; // their qualified names
    // Starts with one empty scope below the root, so scopes.back() is valid even when no element
    // is open.
    std::vector<Scope> scopes{Scope{}}; // namespace scope per open level
    size_t i = 0;
    const auto fail = [&doc](const std::string &why) {
        doc.elements.clear();
        doc.error = why;
        return doc;
    };
    // A byte order mark before the declaration.
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        i = 3;
    while (i < s.size()) {
        if (s[i] != '<') {
            // Without a further "<" the rest of the input is text. Outside the root, whitespace
            // alone is accepted.
            const size_t end = s.find('<', i);
            const std::string text = s.substr(i, end == std::string::npos ? end : end - i);
            if (!open.empty())
                doc.elements[open.back()].text += decodeEntities(text);
            else if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                return fail("text outside the root element");
            i = end == std::string::npos ? s.size() : end;
            continue;
        }
        // Has to come before the general "<!" test below, which would otherwise reject comments
        // too.
        if (s.compare(i, 4, "<!--") == 0) {
            const size_t end = s.find("-->", i + 4);
            if (end == std::string::npos)
                return fail("unterminated comment");
            i = end + 3;
            continue;
        }
        if (s.compare(i, 2, "<?") == 0) {
            const size_t end = s.find("?>", i + 2);
            if (end == std::string::npos)
                return fail("unterminated declaration");
            i = end + 2;
            continue;
        }
        if (s.compare(i, 2, "</") == 0) {
            i += 2;
            const std::string name = readName(s, i);
            skipSpace(s, i);
            // Compares the names as written, prefix included, so a start and end tag must use the
            // same prefix even if two prefixes stand for the same namespace.
            if (open.empty() || name != openNames.back() || i >= s.size() || s[i] != '>')
                return fail("mismatched end tag </" + name + ">");
            ++i;
            open.pop_back();
            openNames.pop_back();
            scopes.pop_back();
            continue;
        }
        // Document type declarations and CDATA sections end up here and are refused.
        if (s.compare(i, 2, "<!") == 0)
            return fail("unexpected markup");
        ++i;
        const std::string qualified = readName(s, i);
        if (qualified.empty())
            return fail("an element without a name");
        // Nothing is open but elements exist, so the root has already been closed.
        if (open.empty() && !doc.elements.empty())
            return fail("a second root element");
        // A copy of the enclosing scope. Declarations on this tag are added to the copy, so they
        // reach its children but not its siblings.
        Scope scope = scopes.back();
        std::vector<std::pair<std::string, std::string>> raw;
        bool selfClosing = false;
        for (;;) {
            skipSpace(s, i);
            if (i >= s.size())
                return fail("unterminated tag <" + qualified + ">");
            if (s[i] == '>') {
                ++i;
                break;
            }
            if (s.compare(i, 2, "/>") == 0) {
                i += 2;
                selfClosing = true;
                break;
            }
            const std::string attribute = readName(s, i);
            skipSpace(s, i);
            // A stray "/" that is not followed by ">" also lands here, because readName returns an
            // empty name for it.
            if (attribute.empty() || i >= s.size() || s[i] != '=')
                return fail("attribute without a value in <" + qualified + ">");
            ++i;
            skipSpace(s, i);
            if (i >= s.size() || (s[i] != '"' && s[i] != '\''))
                return fail("unquoted attribute in <" + qualified + ">");
            // The value runs to the same kind of quote that opened it, so the other kind may
            // appear inside.
            const char quote = s[i++];
            const size_t end = s.find(quote, i);
            if (end == std::string::npos)
                return fail("unterminated attribute in <" + qualified + ">");
            const std::string value = decodeEntities(s.substr(i, end - i));
            i = end + 1;
            for (const auto &seen : raw)
                if (seen.first == attribute)
                    return fail("attribute " + attribute + " twice");
            raw.emplace_back(attribute, value);
            // Declarations go into the scope as they are read; "xmlns:p" is stored under "p". They
            // stay in raw as well, so a repeated one is caught by the check above.
            if (attribute == "xmlns")
                scope.emplace_back(std::string(), value);
            else if (attribute.compare(0, 6, "xmlns:") == 0)
                scope.emplace_back(attribute.substr(6), value);
        }
        // Resolved only after the whole tag has been read, because the prefix of an element may be
        // declared by an attribute on that same element.
        const auto parts = splitName(qualified);
        if (!parts.first.empty() && resolve(scope, parts.first).empty())
            return fail("undeclared prefix " + parts.first);
        Element e{resolve(scope, parts.first),
                  parts.second,
                  {},
                  std::string(),
                  open.empty() ? -1 : open.back()};
        for (const auto &a : raw)
            if (a.first != "xmlns" && a.first.find(':') == std::string::npos)
                e.attributes.push_back(a);
        doc.elements.push_back(e);
        // A self-closing element has no children and no end tag, so it is recorded but not pushed.
        if (!selfClosing) {
            open.push_back(int(doc.elements.size()) - 1);
            openNames.push_back(qualified);
            scopes.push_back(scope);
        }
    }
    // The input ended while elements were still open; the innermost one is named.
    if (!open.empty())
        return fail("unclosed element <" + openNames.back() + ">");
    if (doc.elements.empty())
        return fail("no root element");
    return doc;
}

// An absent attribute and an empty one both give an empty string, so callers cannot tell them
// apart.
std::string attribute(const Element &e, const char *name) {
    for (const auto &a : e.attributes)
        if (a.first == name)
            return a.second;
    return std::string();
}

// Ignores case, so "TRUE" matches "true". Values that must match exactly are compared with ==
// instead.
bool sameText(const std::string &a, const std::string &b) {
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

std::string trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct Step {
    // The null case accepts asm.v2 as well as asm.v3; see stepMatches.
    const char *ns; // nullptr: one of the namespaces a trustInfo may be in
    const char *name;
};

const char kAsmV1[] = "urn:schemas-microsoft-com:asm.v1";
const char kAsmV3[] = "urn:schemas-microsoft-com:asm.v3";
const char kWindowsSettings2005[] = "http://schemas.microsoft.com/SMI/2005/WindowsSettings";

bool stepMatches(const Element &e, const Step &step) {
    if (e.name != step.name)
        return false;
    if (step.ns != nullptr)
        return e.ns == step.ns;
    return e.ns == "urn:schemas-microsoft-com:asm.v2" || e.ns == kAsmV3;
}

// The elements reached from the root by the path, one step per level.
std::vector<const Element *> elementsAt(const Document &doc, const std::vector<Step> &path) {
    // Narrows the set level by level: it starts with matching roots, then keeps the elements whose
    // parent is in the previous level. The path must have at least one step. Duplicates in the
    // document are all returned, in document order, so callers can insist on exactly one. The
    // pointers lead into doc, which must outlive them and stay unchanged.
    std::vector<int> level;
    for (size_t i = 0; i < doc.elements.size(); ++i)
        if (doc.elements[i].parent == -1 && stepMatches(doc.elements[i], path[0]))
            level.push_back(int(i));
    for (size_t step = 1; step < path.size(); ++step) {
        std::vector<int> next;
        for (size_t i = 0; i < doc.elements.size(); ++i)
            for (const int parent : level)
                if (doc.elements[i].parent == parent && stepMatches(doc.elements[i], path[step]))
                    next.push_back(int(i));
        level = next;
    }
    std::vector<const Element *> found;
    for (const int i : level)
        found.push_back(&doc.elements[i]);
    return found;
}

// The declarations the program needs that the manifest lacks, by name:
// "xml" (not well formed), "assembly", "asInvoker", "dpiAware", "comctl6".
std::vector<std::string> missingDeclarations(const std::string &manifest) {
    // The "xml" and "assembly" failures return alone, since nothing below the root can be judged
    // then. The other names are collected in a fixed order, which the tests compare too.
    const Document doc = parseXml(manifest);
    if (!doc.error.empty())
        return {"xml"};
    std::vector<std::string> missing;
    const Step assembly{kAsmV1, "assembly"};
    const auto root = elementsAt(doc, {assembly});
    if (root.empty() || attribute(*root[0], "manifestVersion") != "1.0")
        return {"assembly"};

    const auto levels = elementsAt(doc, {assembly,
                                         {nullptr, "trustInfo"},
                                         {nullptr, "security"},
                                         {nullptr, "requestedPrivileges"},
                                         {nullptr, "requestedExecutionLevel"}});
    // Exactly one execution level is accepted. The level must match in case, while a missing
    // uiAccess counts as "false".
    if (levels.size() != 1 || attribute(*levels[0], "level") != "asInvoker" ||
        !sameText(attribute(*levels[0], "uiAccess").empty() ? "false"
                                                            : attribute(*levels[0], "uiAccess"),
                  "false"))
        missing.push_back("asInvoker");

    const auto dpi = elementsAt(doc, {assembly,
                                      {kAsmV3, "application"},
                                      {kAsmV3, "windowsSettings"},
                                      {kWindowsSettings2005, "dpiAware"}});
    // Two dpiAware elements count as lacking even if both say true, and so does a value such as
    // "true/pm".
    if (dpi.size() != 1 || !sameText(trimmed(dpi[0]->text), "true"))
        missing.push_back("dpiAware");

    // One fitting identity is enough, and other dependencies do not disturb it. The program's own
    // assemblyIdentity is not among the candidates, because it lies directly under the root and
    // not below a dependentAssembly.
    bool comctl6 = false;
    for (const Element *id : elementsAt(doc, {assembly,
                                              {kAsmV1, "dependency"},
                                              {kAsmV1, "dependentAssembly"},
                                              {kAsmV1, "assemblyIdentity"}})) {
        const std::string arch = attribute(*id, "processorArchitecture");
        if (sameText(attribute(*id, "type"), "win32") &&
            attribute(*id, "name") == "Microsoft.Windows.Common-Controls" &&
            attribute(*id, "version") == "6.0.0.0" && (arch == "*" || sameText(arch, "x86")) &&
            sameText(attribute(*id, "publicKeyToken"), "6595b64144ccf1df") &&
            attribute(*id, "language") == "*")
            comctl6 = true;
    }
    if (!comctl6)
        missing.push_back("comctl6");
    return missing;
}

// The program's RT_MANIFEST of that id: 1 for the process, 2 for the common
// controls that start-up activates.
std::string embeddedManifest(int id) {
    // Mapped as data, so the resources can be read without running any of the program's code. Each
    // failure here ends in an empty string, which the test reports.
    HMODULE exe = LoadLibraryExA(PROGRAM_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (exe == nullptr)
        return std::string();
    std::string text;
    HRSRC res = FindResourceA(exe, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
    if (res != nullptr) {
        // The length comes from SizeofResource, since resource data need not end in a NUL. The
        // text is copied before FreeLibrary, which makes the pointer invalid.
        const char *data = static_cast<const char *>(LockResource(LoadResource(exe, res)));
        if (data != nullptr)
            text.assign(data, SizeofResource(exe, res));
    }
    FreeLibrary(exe);
    return text;
}

// A manifest that declares everything, as a base for the broken ones.
const char kComplete[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <dependency><dependentAssembly>
    <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                      processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
  </dependentAssembly></dependency>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3"><security><requestedPrivileges>
    <requestedExecutionLevel level="asInvoker" uiAccess="false"/>
  </requestedPrivileges></security></trustInfo>
  <application xmlns="urn:schemas-microsoft-com:asm.v3"><windowsSettings>
    <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
  </windowsSettings></application>
</assembly>
)";

struct Edit {
    const char *from;
    const char *to;
};

// The base text with each edit made once; false when an edit finds nothing.
bool edited(const char *base, const std::vector<Edit> &edits, std::string &text) {
    text = base;
    for (const Edit &e : edits) {
        // Finds the first occurrence in the text as left by the earlier edits, so the order of the
        // edits matters and each "from" should be specific enough to hit the intended place.
        const size_t at = text.find(e.from);
        if (at == std::string::npos)
            return false;
        text.replace(at, std::string(e.from).size(), e.to);
    }
    return true;
}

} // namespace

TEST(Manifest, ProgramDeclaresInvokerDpiAwarenessAndCommonControlsSix) {
    // The process's own manifest has all but the common controls, which the
    // second one asks for alone.
    struct {
        int id;
        // What this manifest is expected to lack: each of the two carries just what the other one
        // leaves out.
        std::vector<std::string> missing;
    } cases[] = {{1, {"comctl6"}}, {2, {"asInvoker", "dpiAware"}}};
    for (const auto &c : cases) {
        const std::string manifest = embeddedManifest(c.id);
        ASSERT_FALSE(manifest.empty()) << "no RT_MANIFEST " << c.id << " in " << PROGRAM_EXE;
        const Document doc = parseXml(manifest);
        ASSERT_EQ(doc.error, "") << manifest;
        EXPECT_EQ(missingDeclarations(manifest), c.missing) << manifest;
        // Its identity: a 32-bit program.
        const auto identity = elementsAt(doc, {{kAsmV1, "assembly"}, {kAsmV1, "assemblyIdentity"}});
        ASSERT_EQ(identity.size(), 1u);
        EXPECT_EQ(attribute(*identity[0], "processorArchitecture"), "x86");
        EXPECT_EQ(attribute(*identity[0], "type"), "win32");
    }
}

TEST(Manifest, EachMissingOrMisplacedDeclarationIsFound) {
    // The unedited base must lack nothing; otherwise a broken variant could be reported for a
    // reason other than its edit.
    EXPECT_EQ(missingDeclarations(kComplete), std::vector<std::string>{});
    // The leading space belongs to it, so that removing it leaves a plain start tag. The element
    // then inherits asm.v3 from the application element around it, which is not the settings
    // namespace.
    const char kSmi2005[] = " xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\"";
    const char kTrustInfo[] = "<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">";
    const struct {
        const char *what;
        // Edits that rename or remove an element treat both of its tags, which keeps the text well
        // formed; with only one tag changed the result would be "xml" instead of the declaration
        // under test.
        std::vector<Edit> edits;
        std::vector<std::string> missing;
        const char *base;
    } cases[] = {
        {"dpiAware in no namespace", {{kSmi2005, ""}}, {"dpiAware"}, kComplete},
        {"dpiAware of the 2016 namespace",
         {{"SMI/2005/WindowsSettings", "SMI/2016/WindowsSettings"}},
         {"dpiAware"},
         kComplete},
        {"dpiAware false", {{">true<", ">false<"}}, {"dpiAware"}, kComplete},
        {"dpiAware per monitor", {{">true<", ">true/pm<"}}, {"dpiAware"}, kComplete},
        {"dpiAware twice",
         {{"</windowsSettings>", "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/"
                                 "WindowsSettings\">true</dpiAware></windowsSettings>"}},
         {"dpiAware"},
         kComplete},
        {"dpiAware outside windowsSettings",
         {{"<windowsSettings>", ""}, {"</windowsSettings>", ""}},
         {"dpiAware"},
         kComplete},
        {"application of asm.v1",
         {{"<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">", "<application>"}},
         {"dpiAware"},
         kComplete},
        {"common controls 5.82",
         {{"version=\"6.0.0.0\"", "version=\"5.82.0.0\""}},
         {"comctl6"},
         kComplete},
        {"another key", {{"6595b64144ccf1df", "31bf3856ad364e35"}}, {"comctl6"}, kComplete},
        {"amd64",
         {{"processorArchitecture=\"*\"", "processorArchitecture=\"amd64\""}},
         {"comctl6"},
         kComplete},
        {"no language", {{" language=\"*\"", ""}}, {"comctl6"}, kComplete},
        {"another assembly",
         {{"Microsoft.Windows.Common-Controls", "Microsoft.Windows.GdiPlus"}},
         {"comctl6"},
         kComplete},
        {"identity outside dependentAssembly",
         {{"<dependentAssembly>", ""}, {"</dependentAssembly>", ""}},
         {"comctl6"},
         kComplete},
        {"no dependency",
         {{"<dependency>", "<other>"}, {"</dependency>", "</other>"}},
         {"comctl6"},
         kComplete},
        {"administrator", {{"asInvoker", "requireAdministrator"}}, {"asInvoker"}, kComplete},
        {"ui access", {{"uiAccess=\"false\"", "uiAccess=\"true\""}}, {"asInvoker"}, kComplete},
        {"trustInfo of another namespace",
         {{kTrustInfo, "<trustInfo xmlns=\"urn:other\">"}},
         {"asInvoker"},
         kComplete},
        {"no trustInfo",
         {{kTrustInfo, "<other>"}, {"</trustInfo>", "</other>"}},
         {"asInvoker"},
         kComplete},
        {"all three gone",
         {{kSmi2005, ""}, {"6.0.0.0", "5.82.0.0"}, {"asInvoker", "highestAvailable"}},
         {"asInvoker", "dpiAware", "comctl6"},
         kComplete},
        {"root of asm.v3",
         {{"<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\"",
           "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v3\""}},
         {"assembly"},
         kComplete},
        {"no manifest version", {{" manifestVersion=\"1.0\"", ""}}, {"assembly"}, kComplete},
        {"an element left open", {{"</assembly>", ""}}, {"xml"}, kComplete},
        {"mismatched end tag", {{"</security>", "</securit>"}}, {"xml"}, kComplete},
        {"undeclared prefix", {{"<dependency>", "<x:dependency>"}}, {"xml"}, kComplete},
        {"attribute twice",
         {{"language=\"*\"", "language=\"*\" language=\"*\""}},
         {"xml"},
         kComplete},
        {"unquoted attribute", {{"language=\"*\"", "language=*"}}, {"xml"}, kComplete},
        {"unterminated comment", {{"</assembly>", "</assembly><!-- "}}, {"xml"}, kComplete},
        {"a second root", {{"</assembly>", "</assembly><assembly/>"}}, {"xml"}, kComplete},
        {"empty", {}, {"xml"}, ""},
    };
    for (const auto &c : cases) {
        std::string manifest;
        // An edit that no longer matches the base stops the test here, since the case would
        // otherwise be checking something other than what it says.
        ASSERT_TRUE(edited(c.base, c.edits, manifest)) << c.what << ": an edit found nothing";
        EXPECT_EQ(missingDeclarations(manifest), c.missing) << c.what;
    }
}

TEST(Manifest, ParserReadsNamespacesAttributesAndText) {
    // The element c replaces the default namespace for itself and d, and e afterwards must be back
    // in urn:one, which shows that a scope ends with its element. The attribute k uses single
    // quotes and an entity.
    const Document doc = parseXml("<?xml version=\"1.0\"?>\n<!-- a note -->\n"
                                  "<a xmlns=\"urn:one\" xmlns:p=\"urn:two\" k='v &amp; w'>"
                                  "<p:b>x &lt; y</p:b><c xmlns=\"urn:three\"><d/></c><e/></a>");
    ASSERT_EQ(doc.error, "");
    const struct {
        const char *ns, *name, *text;
        // Indexes by start tag: a is 0, b 1, c 2, d 3 and e 4, so d has parent 2 and the others
        // below the root have 0.
        int parent;
    } expected[] = {{"urn:one", "a", "", -1},
                    {"urn:two", "b", "x < y", 0},
                    {"urn:three", "c", "", 0},
                    {"urn:three", "d", "", 2},
                    {"urn:one", "e", "", 0}};
    ASSERT_EQ(doc.elements.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(doc.elements[i].ns, expected[i].ns) << i;
        EXPECT_EQ(doc.elements[i].name, expected[i].name) << i;
        EXPECT_EQ(doc.elements[i].text, expected[i].text) << i;
        EXPECT_EQ(doc.elements[i].parent, expected[i].parent) << i;
    }
    EXPECT_EQ(attribute(doc.elements[0], "k"), "v & w");
    EXPECT_EQ(doc.elements[0].attributes.size(), 1u) << "namespace declarations are no attributes";
}

namespace {

// The path of the comctl32.dll a process has loaded, in lower case; empty
// when it has none.
std::string commonControlsPath(HANDLE process) {
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModules(process, modules, sizeof modules, &bytes))
        return std::string();
    // EnumProcessModules reports the bytes needed for all modules, which may exceed the array, so
    // the index is also held below 512.
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i) {
        char file[MAX_PATH] = "";
        if (GetModuleFileNameExA(process, modules[i], file, sizeof file) == 0)
            continue;
        CharLowerA(file);
        const std::string path = file;
        // Compares the file name alone, whatever the folder; the folder is what the caller
        // examines.
        const size_t slash = path.find_last_of('\\');
        if (path.substr(slash == std::string::npos ? 0 : slash + 1) == "comctl32.dll")
            return path;
    }
    return std::string();
}

} // namespace

// The library the start-up check loads is the one the manifest asks for:
// the running program has version 6 of the common controls.
TEST(Manifest, RunningProgramHasCommonControlsSix) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // MAX_PATH already counts the terminating NUL, and the two extra bytes are for the quotes,
    // which keep a path with spaces together as one argument.
    char line[MAX_PATH + 2];
    std::snprintf(line, sizeof line, "\"%s\"", PROGRAM_EXE);
    ASSERT_TRUE(CreateProcessA(PROGRAM_EXE, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << GetLastError();
    HWND dialog = nullptr;
    const DWORD start = GetTickCount();
    // Polls about every 50 ms for up to 20 seconds. The unsigned difference stays right when the
    // tick counter wraps around.
    while (dialog == nullptr && GetTickCount() - start < 20000) {
        dialog = windowTitled(process.dwProcessId, "TORVIN - Gerber Datenkonvertierung V1.01");
        if (dialog == nullptr)
            Sleep(50);
    }
    // Has to be read while the program is still running, so it comes before the close message.
    const std::string path = dialog != nullptr ? commonControlsPath(process.hProcess) : "";
    if (dialog != nullptr)
        PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Waits even when no dialog appeared, and ends the process by force after 20 seconds, so that
    // no instance is left behind for later tests.
    const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Stands after the clean-up on purpose: a failing ASSERT leaves the function at once, and the
    // handles would stay open.
    ASSERT_NE(dialog, nullptr) << "the dialog did not open";
    // Version 6 comes from the side-by-side store, not from the system folder:
    // ...\winsxs\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0.*\comctl32.dll
    EXPECT_NE(path.find("\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6."),
              std::string::npos)
        << "comctl32.dll: " << path;
    EXPECT_TRUE(ended) << "the program did not end";
}
