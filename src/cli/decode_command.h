#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <functional>

namespace rainquill::cli {

class ChunkedOutput;
struct Options;

// What the command line asks of --decode.
struct DecodeChoices
{
    bool decode = false;
    QString from;   // the input's format; empty: found by itself
    bool fit = false;
    bool verbose = false;
};

// The options of this file: --decode, --from, --fit and --verbose.
struct DecodeOptions
{
    DecodeOptions();
    QList<QCommandLineOption> all() const { return {decode, from, fit, verbose}; }
    // Reads them; throws CliError(kExitUsage) for --from or --fit without --decode, a format
    // --from does not read, or an option of the gradient beside --decode (`conflicting`: options
    // that choose colours or a budget, which decoded text already has).
    void read(const QCommandLineParser& parser, const QList<QCommandLineOption>& conflicting,
              DecodeChoices& choices) const;

    QCommandLineOption decode;
    QCommandLineOption from;
    QCommandLineOption fit;
    QCommandLineOption verbose;
};

// Reads the input as gradient text and writes it in the options' format with its colours, or
// with --fit the ramp that reproduces them. What --verbose says goes to `note`, warnings to
// `warn`. Input that is not gradient text of the format --from names is written uncoloured as it
// stands. Throws CliError(kExitFailure) when the input cannot be read, is not gradient text
// (without --from), or has no coloured characters for --fit; returns the exit code.
int runDecode(const Options& options, ChunkedOutput& out,
              const std::function<void(const QString&)>& note,
              const std::function<void(const QString&)>& warn);

} // namespace rainquill::cli
