// SPDX-License-Identifier: GPL-3.0-or-later
// The core's operations on pages of 1 KB, 1 MB and 64 MB (UTF-8 bytes).

#include "page.h"
#include "samplepage.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

void pageSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1 << 10)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);
}

// Google Benchmark may run one benchmark function several times while it settles the iteration
// count, so each size is built once and kept. The reference stays valid as other sizes are added,
// because a std::map does not move its elements.
const QString &bodyOf(qsizetype bytes)
{
    static std::map<qsizetype, QString> bodies;
    auto [it, added] = bodies.try_emplace(bytes);
    if (added)
        it->second = sampleBody(bytes);
    return it->second;
}

void setBytes(benchmark::State &state, const QString &text)
{
    // Counts UTF-16 storage, two bytes a code unit, not the UTF-8 size in the argument: 1,000
    // units over 10 iterations give 20,000 bytes. Call it after the timing loop, when iterations()
    // holds the full count.
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

void BM_AddLine(benchmark::State &state)
{
    const QString &body = bodyOf(state.range(0));
    const QString line = u"<h2>Заголовок</h2>"_s;
    // The body is built before the loop and so stays out of the time; DoNotOptimize keeps the
    // unused result from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(page::AddLine(body, line));
    setBytes(state, body);
}
BENCHMARK(BM_AddLine)->Apply(pageSizes);

void BM_ElementMarkup(benchmark::State &state)
{
    // One line of the given size: the element text.
    const QString text(bodyOf(state.range(0)).size(), u'ж');
    for (auto _ : state)
        benchmark::DoNotOptimize(page::ElementMarkup(page::ElementKind::Heading3, text));
    setBytes(state, text);
}
BENCHMARK(BM_ElementMarkup)->Apply(pageSizes);

void BM_ParagraphMarkup(benchmark::State &state)
{
    const QString &body = bodyOf(state.range(0));
    const QString paragraph = u"<i><b>Текст абзаца</b></i>"_s;
    for (auto _ : state)
        benchmark::DoNotOptimize(page::ParagraphMarkup(body, paragraph, 14));
    setBytes(state, body);
}
BENCHMARK(BM_ParagraphMarkup)->Apply(pageSizes);

void BM_AssemblePage(benchmark::State &state)
{
    const QString head = page::TextFromLines(page::HeadTemplate);
    const QString tail = page::TextFromLines(page::TailTemplate);
    const QString &body = bodyOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(page::AssemblePage(head, body, tail));
    // Head and tail are copied too but not counted, which shows most at the smallest size.
    setBytes(state, body);
}
BENCHMARK(BM_AssemblePage)->Apply(pageSizes);

void BM_WritePage(benchmark::State &state)
{
    // Beside the build, on the disk the user's pages would go to.
    const QTemporaryDir dir(QDir::current().filePath(u"bench-XXXXXX"_s));
    const QString fileName = dir.filePath(u"index.html"_s);
    const QString &body = bodyOf(state.range(0));
    for (auto _ : state)
        page::WritePage(fileName, body);
    setBytes(state, body);
}
// Waiting for the disk uses little CPU time, so the wall clock sets the iterations and the rate.
BENCHMARK(BM_WritePage)->Apply(pageSizes)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
