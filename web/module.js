// Runs inside the program's module before it starts. resume(resolve, ms)
// lets the program go on after ms milliseconds, or with ms 0 in a task of
// its own after the tasks (key events, painting) already waiting: a message
// posted to oneself, which the browser does not hold back as it holds back
// nested zero-delay timers. A program the page has let go (Module.letGo) is
// never resumed, and its channel is closed: an open port with a listener is
// kept by the browser, and with it the listener's module and all its memory.
// One let go while its module is still loading never starts: a dependency
// that is never met holds back its runtime, so it neither writes its file
// nor runs main, which would print into the page and take its memory.
(function () {
  const channel = new MessageChannel();
  const waiting = [];
  const go = (resolve) => {
    if (!Module.stopped)
      resolve();
  };
  channel.port1.onmessage = () => go(waiting.shift());
  Module.letGo = () => {
    Module.stopped = true;
    waiting.length = 0;
    channel.port1.close();
    if (!Module.calledRun)
      addRunDependency('let go');
  };
  Module.resume = (resolve, ms) => {
    if (ms > 0) {
      setTimeout(() => go(resolve), ms);
    } else {
      waiting.push(resolve);
      channel.port2.postMessage(0);
    }
  };
})();

// The program's end. main returns through exit when it never yielded (a
// file that does not load); once it has yielded, its return comes back
// through Asyncify after the last resume instead, which calls no exit.
Module.onExit = (status) => Module.ended(status);
Module.postRun = [].concat(Module.postRun || [], () => {
  Asyncify.whenDone().then((status) => Module.ended(status), (error) => Module.ended(error));
});
