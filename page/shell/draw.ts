import type { OpenResult } from "../pipeline/index.ts";

export const OPEN_BUTTON_TEXT = ".vmd aç";
export const PRINT_BUTTON_TEXT = "Yazdır / PDF";
export const IDLE_HINT_TEXT =
  "Ombrix — Vomad Document (.vmd) görüntüleyici. Dosya açın veya .vmd dosyasına çift tıklayın.";
// No allow-scripts, ever: the frame only has to be printable from the shell.
export const FRAME_SANDBOX = "allow-same-origin allow-modals";

export interface ShellView {
  readonly element: HTMLElement;
  readonly toolbar: HTMLElement;
  readonly openButton: HTMLButtonElement;
}

function button(doc: Document, text: string, onClick: () => void): HTMLButtonElement {
  const element = doc.createElement("button");
  element.type = "button";
  element.textContent = text;
  element.addEventListener("click", onClick);
  return element;
}

function paragraph(doc: Document, text: string): HTMLParagraphElement {
  const element = doc.createElement("p");
  element.textContent = text;
  return element;
}

// The container, the toolbar and the open button live as long as the page,
// so the open button keeps its focus across opens.
export function createShellView(doc: Document, onOpen: () => void): ShellView {
  const element = doc.createElement("div");
  element.className = "shell";
  const toolbar = doc.createElement("header");
  toolbar.className = "toolbar";
  const openButton = button(doc, OPEN_BUTTON_TEXT, onOpen);
  openButton.className = "primary";
  return { element, toolbar, openButton };
}

function documentFrame(doc: Document, title: string, html: string): HTMLIFrameElement {
  const frame = doc.createElement("iframe");
  frame.className = "viewer";
  frame.title = title;
  // Sandbox before content, so the frame never holds the page unsandboxed.
  frame.setAttribute("sandbox", FRAME_SANDBOX);
  frame.setAttribute("srcdoc", html);
  return frame;
}

function idleHint(doc: Document): HTMLParagraphElement {
  const hint = paragraph(doc, IDLE_HINT_TEXT);
  hint.style.padding = "1rem";
  hint.style.color = "var(--muted)";
  return hint;
}

interface StateNodes {
  readonly toolbarItems: Node[];
  readonly content: Node[];
}

function nodesFor(doc: Document, state: OpenResult, onPrint: (() => void) | undefined): StateNodes {
  switch (state.status) {
    case "idle":
      return { toolbarItems: [], content: [idleHint(doc)] };
    case "error": {
      const line = paragraph(doc, state.message);
      line.className = "error";
      return { toolbarItems: [], content: [line] };
    }
    case "ready": {
      const title = state.manifest.title;
      const meta = doc.createElement("span");
      meta.className = "meta";
      meta.textContent = `${state.label} · ${title}`;
      const toolbarItems: Node[] = onPrint === undefined ? [meta] : [button(doc, PRINT_BUTTON_TEXT, onPrint), meta];
      return { toolbarItems, content: [documentFrame(doc, title, state.html)] };
    }
    default:
      throw new Error(`unknown viewer state: ${String((state as { status: unknown }).status)}`);
  }
}

// Brings the tree in line with the state: what each state lacks is removed,
// not hidden. Every value goes in as text or attribute value, never as markup.
export function drawState(view: ShellView, state: OpenResult, onPrint: (() => void) | undefined): void {
  const doc = view.element.ownerDocument;
  const { toolbarItems, content } = nodesFor(doc, state, onPrint);
  view.toolbar.replaceChildren(view.openButton, ...toolbarItems);
  view.element.replaceChildren(view.toolbar, ...content);
}
