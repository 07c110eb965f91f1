// A scripted stand-in for the host bridge: each command answers from a queue
// of replies, and every call is recorded.
import type { OpenResult } from "../pipeline/index.ts";
import type { CommandArgs, InvokeCommand } from "./bridge.ts";

export type Reply = { value: unknown } | { error: unknown } | Deferred;

export interface Deferred {
  readonly promise: Promise<unknown>;
  resolve(value: unknown): void;
  reject(reason: unknown): void;
}

export function deferred(): Deferred {
  let resolve!: (value: unknown) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<unknown>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

export interface FakeHost {
  readonly invokeCommand: InvokeCommand;
  readonly calls: { name: string; args: CommandArgs }[];
}

export function fakeHost(replies: Record<string, Reply[]>): FakeHost {
  const calls: FakeHost["calls"] = [];
  const invokeCommand: InvokeCommand = (name, args = {}) => {
    calls.push({ name, args });
    const reply = replies[name]?.shift();
    if (reply === undefined) return Promise.reject(new Error(`unexpected command ${name}`));
    if ("promise" in reply) return reply.promise;
    return "error" in reply ? Promise.reject(reply.error) : Promise.resolve(reply.value);
  };
  return { invokeCommand, calls };
}

/** Builds a ready result whose title and page name the text and label. */
export function fakeBuild(text: string, label: string): OpenResult {
  return {
    status: "ready",
    manifest: { schema: "vomad/vmd/1.0", lang: "tr", mode: "sealed", title: `title of ${text}`, blocks: [] },
    html: `<p>${text}</p>`,
    label,
  };
}

/** Lets every settled promise run its continuations. */
export function flush(): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, 0));
}
