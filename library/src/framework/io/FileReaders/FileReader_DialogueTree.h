#pragma once
// The "dlx" dialogue tree format: an XML object file whose "DialogueNode" children hold the nodes with their
// "Response" children, and whose "Script" names or holds the script the dialogue calls.

#include "framework/io/FileReaders/FileReader.h"

class CResourceObject_DialogueTree;

class CFileReader_DialogueTree : public CFileReader
{
public:
    // Node ids index the tree's node table: a larger id is refused rather than grown to.
    static constexpr int MaxNodeId = 1048575;

    CFileReader_DialogueTree();

    CResourceObject* ReadFile(const CFile& file) const override;
    using CFileReader::WriteFile;
    // The result of writing the XML document; false when a missing file cannot be created.
    static bool WriteFile(const CFile& file, const CResourceObject_DialogueTree& tree);
};
