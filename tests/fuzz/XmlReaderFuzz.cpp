// The XML reader: any bytes, parsed as a document text, must give a tree or null; a tree must also survive writing,
// copying and a second parse of what was written.

#include "fuzz/FuzzTargets.h"

#include "framework/io/CryptoEncoder.h"
#include "framework/io/XmlDocument.h"
#include "framework/io/XmlElement.h"

#include <memory>

int FuzzXmlReader(uint8_t const* data, size_t size)
{
    CXmlDocument document(CString(reinterpret_cast<char const*>(data), unsigned(size)), CCryptoEncoder());
    std::unique_ptr<CXmlElement> root(document.getDocumentElement(false));
    if (root)
    {
        CString text;
        root->writeToString(text, CString(), CCryptoEncoder(), CString("UTF-8"));
        CXmlElement copy(*root);
        CXmlDocument again(text, CCryptoEncoder());
        std::unique_ptr<CXmlElement> reread(again.getDocumentElement(false));
        (void)copy.isEquivalentTo(reread.get(), false);
    }
    return 0;
}
