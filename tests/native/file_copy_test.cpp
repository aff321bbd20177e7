#include <gtest/gtest.h>

#include <functional>

#include "tests/native/wizard_fixture.h"
#include "wizard/engine/file_copy.h"

namespace {

using platform::FsResult;

std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 256) % 26);
  return s;
}

struct CopyFixture : WizardFixture {
  wizard::WizardWindow& w;
  CopyFixture() : w(Start()) {}
  void Copy(const std::string& source, const std::string& destination) {
    wizard::CopyFileWithProgress(w, files, host, source, destination, w.FileProgressBar);
  }
  std::string Read(const std::string& path) {
    std::string data;
    EXPECT_EQ(platform::ReadAll(files, path, &data), FsResult::kOk);
    return data;
  }
};

TEST(CopyFileWithProgress, BlocksRemainderCounterAndBar) {
  struct Case {
    std::size_t size;
    int blocks;
  };
  const Case cases[] = {{0, 0}, {255, 0}, {256, 1}, {257, 1}, {3 * 256 + 5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    CopyFixture f;
    f.files.PutFile("C:\\Setup\\Source.BIN", Pattern(c.size));
    f.w.BytesCopied.SetText("1000");
    f.w.CopyStatusLabel.SetText("before");
    // Twice onto the same destination: replaced, not appended to.
    f.Copy("c:\\setup\\source.bin", "C:\\dest.bin");
    f.Copy("c:\\setup\\source.bin", "C:\\dest.bin");
    EXPECT_EQ(f.Read("C:\\dest.bin"), Pattern(c.size));
    EXPECT_EQ(f.w.BytesCopied.text(), std::to_string(1000 + 2 * c.size));
    // One pass of event processing per whole block, none for the remainder.
    EXPECT_EQ(f.host.pendingEventPasses, 2 * c.blocks);
    // The name shows only with a whole block, spelled as the directory has it.
    EXPECT_EQ(f.w.CopyStatusLabel.text(), c.blocks ? "Copying new file: Source.BIN" : "before");
    if (c.size) {
      EXPECT_EQ(f.w.FileProgressBar.max(), static_cast<double>(c.size));
    }
    EXPECT_EQ(f.w.FileProgressBar.value(), f.w.FileProgressBar.max());
  }
}

TEST(CopyFileWithProgress, NeverLeavesAnOldTailBehind) {
  // A plain file is deleted first; a hidden one survives the deletion and is
  // written over, and must still end up exactly as long as the source.
  for (std::uint32_t attributes : {std::uint32_t{platform::kAttrArchive},
                                   std::uint32_t{platform::kAttrHidden | platform::kAttrSystem}}) {
    SCOPED_TRACE(attributes);
    CopyFixture f;
    f.files.PutFile("C:\\Setup\\new.dll", Pattern(300));
    f.files.PutFile("C:\\dest.dll", std::string(2000, 'x'), attributes);
    f.Copy("C:\\Setup\\new.dll", "C:\\dest.dll");
    EXPECT_EQ(f.Read("C:\\dest.dll"), Pattern(300));
  }
}

// Every way a copy can fail stops it there and says which file failed and
// why; nothing read means the destination keeps what it had.
TEST(CopyFileWithProgress, AFailureNamesItsSideAndTheSystemsReason) {
  using Failed = wizard::CopyOutcome::Failed;
  struct Case {
    const char* what;
    std::uint32_t destinationAttributes;  // 0: no destination before
    std::function<void(CopyFixture&)> fault;
    Failed failed;
    const char* reason;
    const char* destinationAfter;  // nullptr: no destination file
    const char* counted;           // BytesCopied afterwards, from 1000
  };
  const auto source = [](CopyFixture& f) { f.files.PutFile("C:\\Setup\\new.dll", Pattern(600)); };
  const Case cases[] = {
      {"missing source over a plain file", platform::kAttrArchive, [](CopyFixture& f) { f.files.MakeDirectories("C:\\Setup"); }, Failed::kSource,
       "The system cannot find the file specified.", "kept content", "1000"},
      {"missing source over a hidden file", platform::kAttrHidden, [](CopyFixture& f) { f.files.MakeDirectories("C:\\Setup"); }, Failed::kSource,
       "The system cannot find the file specified.", "kept content", "1000"},
      {"source unreadable from its first byte", platform::kAttrSystem,
       [&](CopyFixture& f) {
         source(f);
         f.files.FailReadsAfter("C:\\Setup\\new.dll", 0);
       },
       Failed::kSource, "A device attached to the system is not functioning.", "", "1000"},
      {"source unreadable past its second block", 0,
       [&](CopyFixture& f) {
         source(f);
         f.files.FailReadsAfter("C:\\Setup\\new.dll", 512);
       },
       Failed::kSource, "A device attached to the system is not functioning.", nullptr, "1512"},
      {"destination in use", platform::kAttrArchive,
       [&](CopyFixture& f) {
         source(f);
         f.files.Lock("C:\\dest.dll");
       },
       Failed::kDestination, "The process cannot access the file because it is being used by another process.",
       "kept content", "1000"},
      {"no right to the folder", 0,
       [&](CopyFixture& f) {
         source(f);
         f.files.DenyWrites("C:\\");
       },
       Failed::kDestination, "Access is denied.", nullptr, "1000"},
      {"disk full after the first block", 0,
       [&](CopyFixture& f) {
         source(f);
         f.files.FillDiskAfter(256);
       },
       Failed::kDestination, "There is not enough space on the disk.", nullptr, "1256"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CopyFixture f;
    if (c.destinationAttributes) f.files.PutFile("C:\\dest.dll", "kept content", c.destinationAttributes);
    c.fault(f);
    f.w.BytesCopied.SetText("1000");
    f.w.FileProgressBar.SetValue(40);
    const wizard::CopyOutcome outcome =
        wizard::CopyFileWithProgress(f.w, f.files, f.host, "C:\\Setup\\new.dll", "C:\\dest.dll", f.w.FileProgressBar);
    EXPECT_EQ(outcome.failed, c.failed);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(f.w.BytesCopied.text(), c.counted);
    EXPECT_EQ(f.w.FileProgressBar.value(), 40);  // never full over a failed copy
    f.files.Unlock("C:\\dest.dll");
    f.files.FillDiskAfter(1 << 20);
    if (c.destinationAfter) {
      EXPECT_EQ(f.Read("C:\\dest.dll"), c.destinationAfter);
    } else if (c.failed == Failed::kDestination && platform::FileExists(f.files, "C:\\dest.dll")) {
      // What did fit is a leading part of the source, never anything else.
      const std::string partial = f.Read("C:\\dest.dll");
      EXPECT_EQ(Pattern(600).compare(0, partial.size(), partial), 0);
    }
  }
}

// An empty source empties a hidden destination too: the copy ends with the
// source's bytes, none.
TEST(CopyFileWithProgress, AnEmptySourceLeavesAnEmptyDestination) {
  for (std::uint32_t attributes : {std::uint32_t{platform::kAttrArchive}, std::uint32_t{platform::kAttrHidden}}) {
    CopyFixture f;
    f.files.PutFile("C:\\Setup\\new.dll", "");
    f.files.PutFile("C:\\dest.dll", "old content", attributes);
    EXPECT_TRUE(wizard::CopyFileWithProgress(f.w, f.files, f.host, "C:\\Setup\\new.dll", "C:\\dest.dll",
                                             f.w.FileProgressBar)
                    .ok());
    EXPECT_EQ(f.Read("C:\\dest.dll"), "");
    EXPECT_EQ(f.w.BytesCopied.text(), "0");
    EXPECT_EQ(f.host.pendingEventPasses, 0);
  }
}

TEST(CopyFileWithProgress, CancelDuringEventsStopsOneBlockLater) {
  for (int k : {1, 3}) {
    SCOPED_TRACE(k);
    CopyFixture f;
    f.files.PutFile("C:\\Setup\\big.dat", Pattern(10 * 256 + 7));
    f.w.FileProgressBar.SetValue(40);
    FsResult eraseWhileOpen = FsResult::kOk;
    f.host.onPendingEvents = [&](int pass) {
      if (pass != k) return;
      f.w.CancelMarker.SetText("zorp");
      // What a confirmed cancel tries at this moment: the file being copied
      // is still open and cannot go yet.
      eraseWhileOpen = platform::Erase(f.files, "C:\\dest.dat");
    };
    f.Copy("C:\\Setup\\big.dat", "C:\\dest.dat");
    EXPECT_EQ(eraseWhileOpen, FsResult::kSharingViolation);
    EXPECT_EQ(f.Read("C:\\dest.dat"), Pattern(10 * 256 + 7).substr(0, (k + 1) * 256));
    EXPECT_EQ(f.w.BytesCopied.text(), std::to_string((k + 1) * 256));
    EXPECT_EQ(f.host.pendingEventPasses, k);
    EXPECT_EQ(f.w.FileProgressBar.value(), 40);  // the per-file bar is left alone
    // Both files were closed on the way out.
    EXPECT_EQ(platform::Erase(f.files, "C:\\dest.dat"), FsResult::kOk);
    EXPECT_EQ(platform::Erase(f.files, "C:\\Setup\\big.dat"), FsResult::kOk);
  }
}

TEST(ProgressDisplay, PercentRoundsHalfToEvenAndMayPassHundred) {
  struct Case {
    std::int64_t bytes;
    const char* text;
    double bar;
  };
  // 35212632 bytes are 100 %; 352126.32 bytes are 1 %.
  const Case cases[] = {
      {176063, "0%", 0},         // 0.49999... %
      {176064, "1%", 1},         // just over one half
      {4401579, "12%", 12},      // exactly 12.5 %
      {13204737, "38%", 38},     // exactly 37.5 %
      {17606316, "50%", 50},     // half of the total
      {35212632, "100%", 100},
      {38733896, "110%", 100},   // the bar refuses 110 and keeps its value
      {0, "0%", 0},
  };
  WizardFixture f;
  auto& w = f.Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    w.BytesCopied.SetText(std::to_string(c.bytes));
    EXPECT_EQ(w.PercentText.text(), c.text);
    EXPECT_EQ(w.PercentDone.text() + "%", c.text);
    EXPECT_EQ(w.OverallProgressBar.value(), c.bar);
  }
}

TEST(ProgressDisplay, CounterPercentBarAndTextInThatOrder) {
  WizardFixture f;
  auto& w = f.Start();
  // Each update sees the ones before it already done.
  std::string counterSeenByPercent, barSeenByText;
  int textChanges = 0;
  w.PercentDone.Observe([&](wizard::Control&, wizard::Property) { counterSeenByPercent = w.BytesCopied.text(); });
  w.PercentText.Observe([&](wizard::Control&, wizard::Property) {
    barSeenByText = std::to_string(static_cast<int>(w.OverallProgressBar.value()));
    ++textChanges;
  });
  wizard::AddToBytesCopied(w, 17606316);
  EXPECT_EQ(counterSeenByPercent, "17606316");
  EXPECT_EQ(barSeenByText, "50");
  wizard::AddToBytesCopied(w, 1);  // the whole percent does not change
  EXPECT_EQ(textChanges, 1);
}

}  // namespace
