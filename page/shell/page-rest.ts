import type { PageRest } from "../pipeline/index.ts";
import { figuresExcess, PAGE_BUDGET, PageCounter, type PageFigures } from "./page-budget.ts";

/** The rest of a page is composed in parts of this many UTF-16 code units of blocks, a task between parts. */
export const REST_PART_SIZE = 256 * 1024;

/** Settles in a task of its own, after the input and drawing that wait. */
export type NextTask = () => Promise<void>;

// A message, unlike a timer, is not slowed down when one follows another.
export const nextTask: NextTask = () =>
  new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(undefined);
  });

export interface RestOptions {
  readonly nextTask?: NextTask;
  readonly partSize?: number;
  readonly budget?: PageFigures;
}

/**
 * Composes the rest of a page whose `top` is shown, so the window answers
 * meanwhile, and counts it with the top against the budget: nothing of it
 * reaches the engine unless the whole page is within. Its parts, each
 * beginning with a tag; undefined once
 * `ended`; raises the rendering error, or the refusal, the open ends with.
 */
export async function composeRest(
  top: string,
  rest: PageRest,
  ended: () => boolean,
  { nextTask: next = nextTask, partSize = REST_PART_SIZE, budget = PAGE_BUDGET }: RestOptions = {},
): Promise<string[] | undefined> {
  const counter = new PageCounter();
  counter.add(top);
  const parts: string[] = [];
  for (let part = rest.next(partSize); part !== undefined; part = rest.next(partSize)) {
    counter.add(part);
    parts.push(part);
    await next();
    if (ended()) return undefined;
  }
  const excess = figuresExcess(counter.figures(), budget);
  if (excess !== undefined) throw new Error(excess);
  return parts;
}
