// Opens one document in the real program, started with it on its command
// line, and follows it to its final state (the document painted or the error
// line) while its process tree is sampled and ended when it grows too large
// or takes too long.

import type { Desktop } from "./desktop.ts";
import { descendantsNamed } from "./processes.ts";
import { OMBRIX_BIN } from "./program.ts";
import { WHOLE_DOCUMENT_IN_FRAME } from "./shell-snapshot.ts";
import { killTree, processTree, watchTree } from "./process-tree.ts";
import { Session } from "./webdriver.ts";

export interface WatchedOpen {
  /** "document", the error line's text, or undefined when the watch ended the program first. */
  readonly outcome: string | undefined;
  /** From the start of the program to its final state. */
  readonly ms: number;
  readonly peakBytes: number;
  /** The program's own process alone: the host. */
  readonly hostPeakBytes: number;
  /** Each kind of process's resident bytes when the tree peaked, by name. */
  readonly atPeak: ReadonlyMap<string, number>;
  /** Each kind of process's own peak, by name. */
  readonly peaksByName: ReadonlyMap<string, number>;
  /** Processor time the program's processes used until then: the time an idle machine would take, near enough. */
  readonly processorSeconds: number;
  readonly killedFor: string | undefined;
}

export interface Bounds {
  readonly bytes: number;
  readonly ms: number;
}

const FINAL_STATE = `
  const error = document.querySelector(".shell > p.error");
  if (error !== null) return error.textContent;
  const whole = (() => { ${WHOLE_DOCUMENT_IN_FRAME} })();
  return whole ? "document" : null;`;

/** The program's process, once WebKitWebDriver has started it. */
export async function programPid(): Promise<number | undefined> {
  const [pid] = await descendantsNamed(process.pid, "ombrix");
  return pid;
}

/** Lets the driver end the program first: one ended under its hands can keep it from starting the next. */
async function endProgram(): Promise<void> {
  const deadline = Date.now() + 10_000;
  for (let pid = await programPid(); pid !== undefined; pid = await programPid()) {
    if (Date.now() > deadline) {
      killTree(await processTree(pid));
      await new Promise((done) => setTimeout(done, 500));
    } else {
      await new Promise((done) => setTimeout(done, 100));
    }
  }
}

async function finalState(session: Session, deadline: number, ended: () => boolean): Promise<string | undefined> {
  while (Date.now() < deadline && !ended()) {
    const state = await session.execute<string | null>(FINAL_STATE).catch(() => null);
    if (state === "document") {
      // Painted: two animation frames after the frame's document has loaded.
      await session.executeAsync("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))");
      return state;
    }
    if (state !== null) return state;
    await new Promise((done) => setTimeout(done, 50));
  }
  return undefined;
}

/**
 * Runs `body` once the document has reached its final state, the program
 * still running; the program and all its processes are gone afterwards.
 */
export async function watchedOpen(
  desktop: Desktop,
  path: string,
  bounds: Bounds,
  body: (session: Session) => Promise<void> = async () => undefined,
): Promise<WatchedOpen> {
  const started = Date.now();
  const watch = watchTree(programPid, bounds.bytes, bounds.ms);
  let session: Session | undefined;
  try {
    session = await Session.create(desktop.driverUrl, {
      "webkitgtk:browserOptions": { binary: OMBRIX_BIN, args: [path] },
    });
    const outcome = await finalState(session, started + bounds.ms, () => watch.killedFor !== undefined);
    const ms = Date.now() - started;
    const processorSeconds = watch.processorSeconds;
    if (outcome !== undefined) {
      // A document refused at once may end before the watch's first sample.
      await watch.measured();
      await body(session);
    }
    await watch.stop();
    return {
      outcome: watch.killedFor === undefined ? outcome : undefined,
      ms,
      peakBytes: watch.peakBytes,
      hostPeakBytes: watch.rootPeakBytes,
      atPeak: watch.atPeak,
      peaksByName: watch.peaksByName,
      processorSeconds,
      killedFor: watch.killedFor,
    };
  } catch (error) {
    if (watch.killedFor === undefined) throw error;
    return {
      outcome: undefined,
      ms: Date.now() - started,
      peakBytes: watch.peakBytes,
      hostPeakBytes: watch.rootPeakBytes,
      atPeak: watch.atPeak,
      peaksByName: watch.peaksByName,
      processorSeconds: watch.processorSeconds,
      killedFor: watch.killedFor,
    };
  } finally {
    // Already reported, when it failed, by the stop above.
    await watch.stop().catch(() => undefined);
    await session?.delete().catch(() => undefined);
    await endProgram();
  }
}
