// Page side of the host bridge. The host registers a WebKit script message
// handler with reply named "ombrix"; every message is answered with a reply
// record, never by rejecting, so the host's error value reaches us unchanged.

export type CommandArgs = Readonly<Record<string, unknown>>;
export type InvokeCommand = (name: string, args?: CommandArgs) => Promise<unknown>;

export const BRIDGE_MISSING = "Ombrix köprüsü yok.";
export const BRIDGE_BAD_REPLY = "Ombrix köprüsünden geçersiz yanıt geldi.";

interface ScriptMessageHandler {
  postMessage(message: unknown): Promise<unknown>;
}

interface WebKitGlobal {
  webkit?: { messageHandlers?: { ombrix?: ScriptMessageHandler } };
}

function findHandler(): ScriptMessageHandler | undefined {
  return (globalThis as WebKitGlobal).webkit?.messageHandlers?.ombrix;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

// Settles with the command's value, or fails with the host's error value as
// it came: plain data, never wrapped in an Error. The bridge's own failures are
// plain texts too, so the open flow reports them as a failed host request.
export async function invokeCommand(name: string, args: CommandArgs = {}): Promise<unknown> {
  const handler = findHandler();
  if (typeof handler?.postMessage !== "function") throw BRIDGE_MISSING;
  let reply: unknown;
  try {
    reply = await handler.postMessage({ cmd: name, args });
  } catch (failure) {
    throw failure instanceof Error ? failure.message : failure;
  }
  if (isRecord(reply) && reply["ok"] === true) return reply["value"];
  if (isRecord(reply) && reply["ok"] === false) throw reply["error"];
  throw BRIDGE_BAD_REPLY;
}
