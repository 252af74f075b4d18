// The XML reader: any bytes, parsed as a document text, must give a tree or null; a tree must also survive writing,
// copying and a second parse of what was written. A node taken out of the tree outlives the tree and its document.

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

        if (CXmlElement* first = root->getFirstChild())
        {
            root->removeChildElement(first, false);
            std::unique_ptr<CXmlElement> taken(first);
            if (reread)
                reread->addChildElement(new CXmlElement(*taken));
            root.reset();
            taken->writeToString(text, CString(), CCryptoEncoder(), CString("UTF-8"));
        }
    }
    return 0;
}
