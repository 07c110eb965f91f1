// A process and all its descendants, as /proc lists them: their summed
// memory, sampled while a test runs, and a way to end them all.

import { readdir, readFile } from "node:fs/promises";

/** Parent of every living process, by pid. */
async function parents(): Promise<Map<number, number>> {
  const pids = (await readdir("/proc")).filter((name) => /^\d+$/.test(name)).map(Number);
  const found = new Map<number, number>();
  await Promise.all(
    pids.map(async (pid) => {
      const stat = await readFile(`/proc/${pid}/stat`, "utf8").catch(() => undefined);
      if (stat === undefined) return;
      // "PID (NAME) STATE PPID ...": NAME may hold blanks and brackets.
      const [state, parent] = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      if (state !== "Z") found.set(pid, Number(parent));
    }),
  );
  return found;
}

/** `root` and its living descendants at any depth. */
export async function processTree(root: number): Promise<number[]> {
  const all = await parents();
  if (!all.has(root)) return [];
  const family = new Set([root]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of all) {
      if (family.has(parent) && !family.has(pid)) {
        family.add(pid);
        grown = true;
      }
    }
  }
  return [...family];
}

/**
 * Each process's proportional share of memory (Pss), by pid; 0 for one that
 * has ended. Pss splits a page shared by several processes among them, so
 * that summed over the tree the libraries every process of the engine maps
 * count once.
 */
async function memoryByProcess(pids: readonly number[]): Promise<Map<number, number>> {
  const kibibytes = await Promise.all(
    pids.map(async (pid) => {
      const rollup = await readFile(`/proc/${pid}/smaps_rollup`, "utf8").catch(() => "");
      return Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
    }),
  );
  return new Map(pids.map((pid, index) => [pid, (kibibytes[index] ?? 0) * 1024]));
}

/** The process's short name, as /proc/PID/comm gives it. */
async function processName(pid: number): Promise<string> {
  return (await readFile(`/proc/${pid}/comm`, "utf8").catch(() => "?")).trim();
}

const CLOCK_TICKS_PER_SECOND = 100;

/** Processor seconds each process has used so far, user and system. */
export async function processorSeconds(pids: readonly number[]): Promise<Map<number, number>> {
  const used = new Map<number, number>();
  await Promise.all(
    pids.map(async (pid) => {
      const stat = await readFile(`/proc/${pid}/stat`, "utf8").catch(() => undefined);
      if (stat === undefined) return;
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      used.set(pid, (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS_PER_SECOND);
    }),
  );
  return used;
}

export function killTree(pids: readonly number[]): void {
  for (const pid of pids) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // already gone
    }
  }
}

/** The most memory the process has held resident, as the kernel recorded it. */
export async function peakResidentBytes(pid: number): Promise<number> {
  const status = await readFile(`/proc/${pid}/status`, "utf8").catch(() => "");
  return Number(/^VmHWM:\s+(\d+) kB/m.exec(status)?.[1] ?? 0) * 1024;
}

export interface TreeWatch {
  /** The highest sum seen so far. */
  readonly peakBytes: number;
  /** The root process's own peak. */
  readonly rootPeakBytes: number;
  /** Memory of each kind of process (by name, the processes of a name summed) when the tree peaked. */
  readonly atPeak: ReadonlyMap<string, number>;
  /** The peak of each kind of process, whenever it came. */
  readonly peaksByName: ReadonlyMap<string, number>;
  /** Processor seconds the tree has used, as last sampled. */
  readonly processorSeconds: number;
  /** Why the watch ended the tree, if it did. */
  readonly killedFor: string | undefined;
  /** Settles once a sample has measured the tree and its root, or the watch has ended. */
  measured(): Promise<void>;
  /** Ends the watch; fails when sampling did, as then no figure and no bound held. */
  stop(): Promise<void>;
}

const SAMPLE_MS = 200;

/**
 * Samples the tree under `root()` every 200 ms, and ends the whole tree once
 * it holds more than `limitBytes` or has run `limitMs`, so that no document
 * can take the machine down with the test. `root` answers undefined until the
 * process exists.
 */
export function watchTree(root: () => Promise<number | undefined>, limitBytes: number, limitMs: number): TreeWatch {
  const started = Date.now();
  let peak = 0;
  let rootPeak = 0;
  let atPeak = new Map<string, number>();
  const peaksByName = new Map<string, number>();
  const processor = new Map<number, number>();
  let killedFor: string | undefined;
  let stopped = false;
  let failure: unknown;
  let measuredOnce = (): void => undefined;
  const measured = new Promise<void>((done) => (measuredOnce = done));
  const sample = async (): Promise<void> => {
    const pid = await root();
    if (pid === undefined) return;
    const tree = await processTree(pid);
    const [each, names, rootHeld] = await Promise.all([
      memoryByProcess(tree),
      Promise.all(tree.map(processName)),
      peakResidentBytes(pid),
    ]);
    const byName = new Map<string, number>();
    let bytes = 0;
    tree.forEach((member, index) => {
      const name = names[index] ?? "?";
      const held = each.get(member) ?? 0;
      byName.set(name, (byName.get(name) ?? 0) + held);
      bytes += held;
    });
    for (const [name, held] of byName) peaksByName.set(name, Math.max(peaksByName.get(name) ?? 0, held));
    if (bytes > peak) atPeak = byName;
    peak = Math.max(peak, bytes);
    rootPeak = Math.max(rootPeak, rootHeld);
    if (peak > 0 && rootPeak > 0) measuredOnce();
    for (const [member, seconds] of await processorSeconds(tree)) processor.set(member, seconds);
    if (killedFor !== undefined) return;
    if (bytes > limitBytes) killedFor = `${(bytes / 2 ** 30).toFixed(1)} GiB held`;
    else if (Date.now() - started > limitMs) killedFor = `still running after ${limitMs / 1000} s`;
    if (killedFor !== undefined) killTree(tree);
  };
  // A process that ends between two reads is no failure (each read allows
  // for it); anything else stops the sampling, and stop() reports it.
  const loop = (async () => {
    while (!stopped && failure === undefined) {
      await sample().catch((error: unknown) => (failure = error ?? "the sampler failed"));
      await new Promise((done) => setTimeout(done, SAMPLE_MS));
    }
    measuredOnce();
  })();
  return {
    get peakBytes() {
      return peak;
    },
    get rootPeakBytes() {
      return rootPeak;
    },
    get atPeak() {
      return atPeak;
    },
    get peaksByName() {
      return peaksByName;
    },
    get processorSeconds() {
      return [...processor.values()].reduce((sum, seconds) => sum + seconds, 0);
    },
    get killedFor() {
      return killedFor;
    },
    measured() {
      return measured;
    },
    async stop() {
      stopped = true;
      await loop;
      if (failure !== undefined) throw new Error(`the memory watch failed: ${String(failure)}`, { cause: failure });
    },
  };
}
