/*
 * Carries the calculator's options into a ServerDocument by replaying the window's events, and
 * reads a document back into options. Applying makes its refusals before the first event, so a bad
 * set leaves the document untouched. Describing writes mainly what differs from the defaults, so
 * both directions must agree on what a missing key means.
 */
#include "model/Configuration.h"
#include "server/SchemaSections.h"

namespace mq::server::schema {

namespace {

// Sizes double from 4: 16 gives index 2, while 12 matches none and gives -1, which the caller
// refuses.
int blockIndexOf(std::int32_t kb) {
    for (int index = 0; index < kBlockSizeCount; ++index)
        if ((4 << index) == kb) return index;
    return -1;
}

// A name space's "Sub." box needs its "Files:" box, and only editions that show it have one.
inline void checkNameSpace(const Given& g, Opt files, Opt sub, const Edition& edition) {
    // The edition is checked before the missing files key, so its message comes first when both
    // apply.
    if (!g.has(sub)) return;
    checkOffered(g, sub, edition);
    if (!g.has(files)) fail(g, sub, "needs " + g.name(files));
}

} // namespace

// The calculator's fields, CD support first (which checks OPTIVOL); the two file size dialogs are
// typed into and closed.
void applyCalculator(const Given& g, const Edition& edition, ServerDocument& server) {
    checkOffered(g, Opt::Compression, edition);
    checkOffered(g, Opt::Suballocation, edition);
    // Without the key the size is 4, index 0, so the refusal below can only quote a value that was
    // given.
    const int blockIndex = blockIndexOf(g.number(Opt::BlockKb, 4));
    if (blockIndex < 0)
        fail(g, Opt::BlockKb, "must be 4, 8, 16, 32 or 64, not " + excerpt(g.value(Opt::BlockKb)));
    checkNameSpace(g, Opt::Os2Files, Opt::Os2Sub, edition);
    checkNameSpace(g, Opt::MacFiles, Opt::MacSub, edition);
    checkNameSpace(g, Opt::NfsFiles, Opt::NfsSub, edition);
    checkOffered(g, Opt::CdFiles, edition, ": it has no CD support");
    checkOffered(g, Opt::CdMb, edition, ": it has no CD support");

    // A missing key leaves the field as the document has it, unlike the check boxes below, which a
    // missing key turns off.
    const auto type = [&](Opt id, Field field) {
        if (g.has(id)) server.typeField(field, g.value(id), g.number(id, 0));
    };
    // Either CD key is enough to turn the box on; the two fields are typed further down.
    server.checkCdSupport(g.has(Opt::CdFiles) || g.has(Opt::CdMb));
    type(Opt::RawMb, Field::RawCapacity);
    server.selectBlockSize(blockIndex);
    server.checkMirror(g.has(Opt::Mirror));
    server.checkCompression(g.has(Opt::Compression));
    server.checkSuballocation(g.has(Opt::Suballocation));
    type(Opt::Clients, Field::Clients);
    type(Opt::TotalFiles, Field::TotalFiles);
    // The box is checked before its field is typed. A sub key without its files key was refused
    // above, so returning early loses nothing.
    const auto nameSpace = [&](NameSpace ns, Opt files, Opt sub, Field field) {
        if (!g.has(files)) return;
        server.checkNameSpace(ns, true);
        type(files, field);
        server.checkNameSpaceSub(ns, g.has(sub));
    };
    nameSpace(NameSpace::Os2, Opt::Os2Files, Opt::Os2Sub, Field::Os2Files);
    nameSpace(NameSpace::Mac, Opt::MacFiles, Opt::MacSub, Field::MacFiles);
    nameSpace(NameSpace::Nfs, Opt::NfsFiles, Opt::NfsSub, Field::NfsFiles);
    type(Opt::CdFiles, Field::CdFiles);
    type(Opt::CdMb, Field::CdCapacity);
    if (g.has(Opt::FileCacheKb)) {
        server.typeFileCache(g.value(Opt::FileCacheKb));
        server.closeFileCache();
    }
    if (g.has(Opt::AvgFileKb)) {
        server.typeAverageFileSize(g.value(Opt::AvgFileKb));
        server.closeAverageFileSize();
    }
}

// A field that holds what a file without its key gives is left out: the raw capacity shows 0,
// below its range, until it is entered. A box the edition does not show is left out.
void describeCalculator(const ServerDocument& server, const Edition& edition, Given& g) {
    const CalcInputs in = server.inputs();
    // Default-constructed inputs serve as the reference for what a missing key gives.
    const CalcInputs byDefault;
    const auto unlessDefault = [&](Opt id, std::int64_t value, std::int64_t fallback) {
        if (value != fallback) setNumber(g, id, value);
    };
    const auto shownFlag = [&](Opt id, bool on) { setFlag(g, id, on && offered(id, edition)); };
    setNumber(g, Opt::Edition, in.osFlag);
    unlessDefault(Opt::RawMb, in.rawDiskMB, byDefault.rawDiskMB);
    // The reverse of blockIndexOf(): index 3 gives 32. The fallback 4 must match the one in
    // applyCalculator(), or a left-out key would read back as another size.
    unlessDefault(Opt::BlockKb, std::int64_t{4} << in.blockIndex, 4);
    setFlag(g, Opt::Mirror, in.duplexMirror);
    shownFlag(Opt::Compression, in.compression);
    shownFlag(Opt::Suballocation, in.suballocation);
    unlessDefault(Opt::Clients, in.clients, byDefault.clients);
    unlessDefault(Opt::TotalFiles, in.totalFiles, byDefault.totalFiles);
    unlessDefault(Opt::FileCacheKb, in.fileCachePerClient, byDefault.fileCachePerClient);
    unlessDefault(Opt::AvgFileKb, in.avgFileSize, byDefault.avgFileSize);
    const auto nameSpace = [&](const NameSpaceInput& ns, Opt files, Opt sub) {
        // A loaded name space is written even with 0 files, because the presence of that key is
        // what checks its box when read back.
        if (!ns.loaded) return;
        setNumber(g, files, ns.files);
        shownFlag(sub, ns.suballocation);
    };
    nameSpace(in.os2, Opt::Os2Files, Opt::Os2Sub);
    nameSpace(in.mac, Opt::MacFiles, Opt::MacSub);
    nameSpace(in.nfs, Opt::NfsFiles, Opt::NfsSub);
    // Both numbers are written without comparing them to defaults, since their keys also carry the
    // CD box.
    if (in.cdSupport && offered(Opt::CdFiles, edition)) {
        setNumber(g, Opt::CdFiles, in.cdTotalFiles);
        setNumber(g, Opt::CdMb, in.cdCapacityMB);
    }
}

} // namespace mq::server::schema
