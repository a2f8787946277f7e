/*
 * Registers merge-sim, which runs a MergeSimulator without booting a game and lets it write its
 * table to a file. The command object's constructor adds it to the shared list during static
 * initialisation, and main later calls the function with the remaining arguments. Flags only
 * replace the simulator's own starting values, and its result becomes the exit code.
 */
#include <cstdio>
#include <filesystem>

#include "board/merge_simulator.h"
#include "cli_args.h"
#include "commands.h"
#include "core/game_host.h"
#include "foundation/log_stream.h"

namespace {

int RunMergeSim(const std::vector<std::string>& argv) {
    quorrel::cli::Args args(argv);
    quorrel::MergeSimulator simulator;
    const std::string dataDir = quorrel::FindDataDir(args.Value("--data-dir"), nullptr);
    std::string out = args.Value("--out");
    // Without --out the table lands in the data folder under the simulator's file name.
    if (out.empty())
        out = (std::filesystem::path(dataDir) / quorrel::MergeSimulator::FileName).string();
    // The simulator's present value is the fallback, so an omitted flag leaves its default as it
    // is.
    simulator.mergesToSimulate = int(args.Integer("--steps", simulator.mergesToSimulate));
    simulator.coef = float(args.Real("--coef", simulator.coef));
    simulator.multiplier = float(args.Real("--multiplier", simulator.multiplier));
    if (!args.Rest().empty())
        throw std::invalid_argument("merge-sim takes no positional arguments");
    quorrel::LogStream::Get().SetEcho(true, false);
    return simulator.Run(out) ? 0 : 1;
}

const quorrel::cli::CliCommand mergeSimCommand{
    "merge-sim",
    "merge-sim [--out FILE] [--steps N] [--coef C] [--multiplier M] [--data-dir DIR]\n"
    "                          the turrets of an unlimited board as boxes arrive and every pair merges, written\n"
    "                          as Merges.csv (by default into the data folder); damage per turret = C^level x M",
    RunMergeSim};

} // namespace
