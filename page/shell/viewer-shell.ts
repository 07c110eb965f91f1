import type { OpenResult } from "../pipeline/index.ts";
import type { InvokeCommand } from "./bridge.ts";
import { createShellView, drawState, showPrintWaiting, type ShellView } from "./draw.ts";
import { deliverPage, type AfterPaint, type FrameDelivery } from "./frame-delivery.ts";
import { createOpenFlow, failureResult, type BuildOpenResult, type OpenedFile, type OpenFlow } from "./open-flow.ts";
import { composeRest, type RestOptions } from "./page-rest.ts";
import { printDocument } from "./print.ts";
import { readingPosition, restoreReadingPosition } from "./reading-position.ts";

export interface ViewerShellPorts {
  readonly invokeCommand: InvokeCommand;
  readonly buildOpenResult: BuildOpenResult;
  /** When the next piece of a page may go into the frame; after the engine's next drawing unless given. */
  readonly afterPaint?: AfterPaint;
  /** How the rest of a page whose top is shown is composed; as the viewer does it unless given. */
  readonly rest?: RestOptions;
}

export const IDLE_STATE: OpenResult = Object.freeze({ status: "idle" });

// The viewer's one component: owns the state (one open result, replaced whole)
// and redraws inside its root after every change.
export class ViewerShell {
  #state: OpenResult = IDLE_STATE;
  /** The file whose document or error is shown. */
  #shownPath: string | undefined;
  readonly #root: HTMLElement;
  readonly #view: ShellView;
  readonly #flow: OpenFlow;
  readonly #afterPaint: AfterPaint | undefined;
  readonly #restOptions: RestOptions | undefined;
  /** The shown document's way into its frame. */
  #delivery: FrameDelivery | undefined;
  #printWaiting = false;

  constructor(root: HTMLElement, ports: ViewerShellPorts) {
    this.#root = root;
    this.#afterPaint = ports.afterPaint;
    this.#restOptions = ports.rest;
    this.#flow = createOpenFlow({ ...ports, setState: (next, file) => this.#replaceState(next, file) });
    this.#view = createShellView(root.ownerDocument, {
      onOpen: () => void this.openDocument(),
      onPrint: () => this.printDocument?.(),
    });
    this.#draw(false);
    root.replaceChildren(this.#view.element);
  }

  get state(): OpenResult {
    return this.#state;
  }

  openDocument(path?: string): Promise<void> {
    return this.#flow.openDocument(path);
  }

  /** Exists only while a document is shown. */
  get printDocument(): (() => void) | undefined {
    if (this.#state.status !== "ready") return undefined;
    return () => this.#printWhenComplete();
  }

  /** Settles once the shown document is wholly in its frame (true), or was replaced first (false). */
  get documentComplete(): Promise<boolean> {
    return this.#delivery?.complete ?? Promise.resolve(false);
  }

  openFromCommandLine(): Promise<void> {
    return this.#flow.openFromCommandLine();
  }

  /**
   * The host's word that the file at `path` changed on disk. Only the shown
   * file is opened again, through the open flow like any open, so the open
   * that finishes last is still the one shown.
   */
  fileChanged(path: string): void {
    if (path === this.#shownPath) void this.#flow.reloadDocument(path);
  }

  // The whole document is printed: while it is still arriving, the print
  // waits for it, and the print button says so.
  #printWhenComplete(): void {
    const delivery = this.#delivery;
    const print = () => printDocument(this.#root.ownerDocument);
    if (delivery === undefined || delivery.done) return print();
    if (this.#printWaiting) return;
    this.#printWaiting = true;
    showPrintWaiting(this.#view, true);
    void delivery.complete.then((complete) => {
      // A newer document has been drawn in the meantime: its print is its own.
      if (this.#delivery !== delivery) return;
      this.#printWaiting = false;
      showPrintWaiting(this.#view, false);
      if (complete) print();
    });
  }

  #replaceState(next: OpenResult, file: OpenedFile | undefined): void {
    const doc = this.#root.ownerDocument;
    const reloaded = file?.reloaded === true && file.path === this.#shownPath;
    const position = reloaded ? readingPosition(doc) : undefined;
    this.#state = next;
    this.#shownPath = file?.path;
    this.#draw(reloaded);
    if (position !== undefined && this.#delivery !== undefined)
      restoreReadingPosition(doc, position, this.#delivery.complete);
  }

  // The last open wins: its drawing ends the arrival of the page it replaces.
  #draw(reloaded: boolean): void {
    this.#delivery?.end();
    this.#delivery = undefined;
    this.#printWaiting = false;
    const state = this.#state;
    const frame = drawState(this.#view, state, this.printDocument !== undefined, reloaded);
    if (frame === undefined || state.status !== "ready") return;
    const { html, rest } = state;
    const composed =
      rest &&
      ((ended: () => boolean) =>
        composeRest(html, rest, ended, this.#restOptions).then(
          (text) => {
            this.#restComposed(delivery);
            return text;
          },
          (failure) => {
            this.#restFailed(delivery, failure);
            return undefined;
          },
        ));
    const delivery = deliverPage(frame, html, this.#afterPaint, undefined, composed);
    this.#delivery = delivery;
  }

  // Once the whole page is composed its blocks are needed no more, and the
  // engine is about to need the most memory for laying them out: the shown
  // state lets them go, keeping the manifest's header fields.
  #restComposed(delivery: FrameDelivery): void {
    const state = this.#state;
    if (this.#delivery !== delivery || state.status !== "ready") return;
    const { rest: _composed, ...shown } = state;
    this.#state = { ...shown, manifest: { ...state.manifest, blocks: [] } };
  }

  // A page whose rest cannot be composed, or is over the budget, ends its
  // open as any failed open does: the error replaces its top.
  #restFailed(delivery: FrameDelivery, failure: unknown): void {
    if (this.#delivery !== delivery) return;
    this.#state = failureResult(failure);
    this.#draw(false);
  }
}
