#pragma once

#include "server/ServerDocument.h"

#include <gtest/gtest.h>

#include <cstring>

namespace mq::test {

// Both servers calculate to the same figures, total files and result texts, bit for bit.
inline void expectSameFigures(server::ServerDocument a, server::ServerDocument b) {
    a.calculate();
    b.calculate();
    EXPECT_EQ(std::memcmp(&a.figures(), &b.figures(), sizeof(mq::Figures)), 0);
    EXPECT_EQ(a.calculator().totalFiles.text(), b.calculator().totalFiles.text());
    EXPECT_EQ(a.calculator().resultKb, b.calculator().resultKb);
    EXPECT_EQ(a.calculator().resultMb, b.calculator().resultMb);
}

// The server a user sees: the calculator's controls and every dialog.
inline void expectSameServer(const server::ServerDocument& a, const server::ServerDocument& b) {
    const server::ServerDocument::Calculator &ca = a.calculator(), &cb = b.calculator();
    EXPECT_EQ(ca.rawCapacity, cb.rawCapacity);
    EXPECT_EQ(ca.clients, cb.clients);
    EXPECT_EQ(ca.totalFiles, cb.totalFiles);
    EXPECT_EQ(ca.cdSupport, cb.cdSupport);
    EXPECT_EQ(ca.totals, cb.totals);
    EXPECT_EQ(a.fileCache(), b.fileCache());
    EXPECT_EQ(a.averageFileSize(), b.averageFileSize());
    EXPECT_TRUE(a.modules() == b.modules());
    EXPECT_TRUE(a.products() == b.products());
    EXPECT_EQ(a.directory().userObjects, b.directory().userObjects);
    EXPECT_EQ(a.directory().total, b.directory().total);
    EXPECT_EQ(a.mirrored().assignedMb, b.mirrored().assignedMb);
    expectSameFigures(a, b);
}

} // namespace mq::test
