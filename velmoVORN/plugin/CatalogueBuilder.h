// The catalogue of the plug-in: the tree of tests and sequences that the host offers to the user,
// built from the template data that the installation keeps in the registry (HKEY_LOCAL_MACHINE
// "Software\Tarvo\velmo\VORN(IN)", value "Configuration").
//
// Template data (names compared exactly, case-sensitive; other elements are ignored):
//     <AnyRoot>
//       <TemplateData>
//         <TestElement ID="100">                      a multiple of 100: a sequence or group
//           <Type LID="21100::Mains supply"/>          Type, Name, Parameter, Unit (each
//           <TestElement ID="210"> ... </TestElement>  optional, the last one wins) carry
//         </TestElement>                               language keys; nested entries are the
//         <TestElement ID="610"> ... </TestElement>    members of a sequence; a test's own
//       </TemplateData>                                nested entries are ignored
//     </AnyRoot>
// Every entry becomes a CVORNTestElement or CVORNSequence initialised with "VORN(IN)" and its
// identifier as test and element identifier. A Name whose text is empty becomes "Type - Parameter"
// (or the Type alone when the Parameter is empty).
//
// An identifier is the whole "ID" text as a number (the invariant form, blanks around it allowed),
// rounded to a 32-bit integer with halves to even; it must be positive. Nesting is limited to
// MaxDepth levels, so that no template can exhaust the stack of the build or of the tree's later
// copies and saves.
//
// Failures follow the plug-in's error convention. Results of both operations:
//   S_OK     done; S_FALSE  a failure was reported to the host's error service (ReportError, class
//   "CVORNPlugin") and the operation stopped; a failure code  an error raised through the error
//   service (RaiseError, plug-in "VORN(IN)") whose error information is pending, for the caller
//   to pass on.
// Reading:
//   the key holds no values: 0x8004A28E raised (level 3) and reported; the text is empty
//   registry errors 0x8004A68B, 0x8004A68D: passed on (level 1) with their own source and, after
//     the error service's text, their own description
//   registry error 0x8004A68E: passed over; any other failure: reported, the text is empty
// Building:
//   no "TemplateData" element, or one without children: 0x8004A22C raised, the build stops
//   an entry without "ID": 0x8004A22C raised and passed on through every level; the build stops
//   a file that is not found (a host library that cannot be loaded, CO_E_DLLNOTFOUND, or the
//     platform's file-not-found 0x80070002): 0x8004A22A raised, the build stops
//   a path that is not found (0x80070003) or a bad file name (0x8007007B): 0x8004A28F raised, the
//     build stops
//   the host warning 0x80048ACD: the failing step is passed over
//   an entry that is not a number, not positive, beyond 32 bits, nested too deep, or fails in any
//     other way: reported, the entry is left out, the build goes on
//   any other failure of the build itself (text that is not XML, a host object that cannot be
//     made): reported, the build stops
//   failures while looking up or setting the texts: passed over
// When the build stops, the caller's catalogue stays as it was.
#pragma once

#include "platform/automation/ComPtr.h"
#include "velmoVORN/host/HostContract.h"

#include <string>
#include <string_view>

class CatalogueBuilder {
public:
    // Deepest nesting of entries: an entry deeper than this is reported and left out.
    static constexpr int MaxDepth = 64;

    // The source and reporting class of the plug-in's own errors.
    static constexpr std::u16string_view ErrorSource = u"CVORNPlugin";

    // The template data text from the registry.
    static HRESULT readTemplateData(std::u16string& text) noexcept;
    // A new catalogue root from the template data; root changes only on S_OK.
    static HRESULT build(std::u16string_view templateData, ComPtr<ITestContainer>& root) noexcept;

    // Hands the pending error information of the failure hr to the error service's ReportError
    // (class "CVORNPlugin"); the information is taken either way.
    static void reportPending(HRESULT hr) noexcept;
};
