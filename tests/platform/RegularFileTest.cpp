/*
 * Checks readRegularFile and isRegularFile against a regular file, a link to it, missing and
 * dangling names, a folder, a FIFO and a link to a device, all in one ScopedTestFolder.
 * readRegularFile returns a status together with the bytes, and in these cases the bytes are empty
 * for every status except read.
 */
#include "platform/RegularFile.h"

#include "tests/support/ScopedTestFolder.h"

#include <gtest/gtest.h>

using rimo::platform::isRegularFile;
using rimo::platform::readRegularFile;
using rimo::test::ScopedTestFolder;
using Status = rimo::platform::RegularFileContents::Status;

TEST (RegularFileTest, ReadsOnlyRegularFilesWithinTheBound)
{
    const ScopedTestFolder folder;
    const auto text = folder.write ("text.xml", "0123456789");
    folder.get().getChildFile ("folder").createDirectory();
    folder.makeFifo ("fifo.xml");
    folder.makeLink ("zero.loc", "/dev/zero");
    folder.makeLink ("link.xml", text.getFullPathName());
    folder.makeLink ("dangling.xml", folder.get().getChildFile ("gone").getFullPathName());

    // A bound of 10 reads the 10-byte file whole, while 9 gives tooLarge, so the bound is
    // inclusive. A link is followed to its target, but the link to /dev/zero is notRegularFile
    // even with a 1 MiB bound, so it is rejected by type, not by size.
    const struct
    {
        const char* name;
        std::size_t maxBytes;
        Status status;
        std::string bytes;
        bool regular;
    } cases[] = {
        { "text.xml", 10, Status::read, "0123456789", true },
        { "text.xml", 9, Status::tooLarge, "", true },
        { "link.xml", 10, Status::read, "0123456789", true },
        { "missing.xml", 10, Status::missing, "", false },
        { "dangling.xml", 10, Status::missing, "", false },
        { "folder", 10, Status::notRegularFile, "", false },
        { "fifo.xml", 10, Status::notRegularFile, "", false },
        { "zero.loc", 1 << 20, Status::notRegularFile, "", false },
    };

    for (const auto& c : cases)
    {
        const auto file = folder.get().getChildFile (c.name);
        const auto contents = readRegularFile (file, c.maxBytes);
        EXPECT_EQ (contents.status, c.status) << c.name;
        EXPECT_EQ (contents.bytes, c.bytes) << c.name;
        EXPECT_EQ (isRegularFile (file), c.regular) << c.name;
    }

    // A default juce::File has no path at all and is reported as missing.
    EXPECT_EQ (readRegularFile (juce::File(), 10).status, Status::missing);
}
